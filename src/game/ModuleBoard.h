#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "game/ModuleLight.h"
#include "link/LinkPeer.h"
#include "link/NetCode.h"
#include "link/UDPServer.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "setup/ModuleItem.h"
#include "setup/SandboxModules.h"

namespace Brellix {

// The game's tiles and the modules they stand for, and what the hub sends them. Module number k
// (1..n, n tiles on the board) is the tile at position k-1, and that tile stands for one module
// by its address. Lighting a module shows its tile lit in the same colour; putting it out tints
// it with the rest colour. The send number of the colour that last lit each module is kept: a
// module times its touch from its light, which may come before the arming.
class ModuleBoard {
  public:
    // The owner's references, read at every call: the screen may set them at any time.
    ModuleBoard(const Ref<UDPServer>& hub, const Ref<SandboxModules>& tiles)
        : _hub(hub), _tiles(tiles) {}
    ModuleBoard(const ModuleBoard&) = delete;
    ModuleBoard& operator=(const ModuleBoard&) = delete;

    int TileCount() const;
    // The tile at 1-based position `index`; none when it is gone or out of range.
    ModuleItem* TileAt(int index) const;
    Ref<LinkPeer> PeerOf(int index) const;
    // Whether tile `index` has its module connected now.
    bool Connected(int index) const { return static_cast<bool>(PeerOf(index)); }
    // The numbers of the tiles whose modules are connected, and of those whose are not,
    // ascending.
    std::vector<int> ConnectedTiles() const;
    std::vector<int> MissingTiles() const;
    // The number of the first tile `peer` reaches; 0 when it reaches none of the game's tiles.
    int TileOf(const LinkPeer& peer) const;
    // Tiles with no module yet take the peer at their position, when no other tile has it.
    void BindTiles();

    // Both return the send number of the message to `peer` / `tracked` (0 when none went).
    std::uint64_t SendTo(NetCode code, std::uint64_t payload, const Ref<LinkPeer>& peer) const;
    std::uint64_t SendToAll(NetCode code, std::uint64_t payload,
                            const LinkPeer* tracked = nullptr) const;
    // To the module of every tile that has its module connected; modules beyond the last tile
    // are not part of the game and get nothing.
    std::uint64_t SendToTiles(NetCode code, std::uint64_t payload,
                              const LinkPeer* tracked = nullptr) const;

    // Tints module `index` with `color` and shows its tile lit in it.
    void Light(int index, const Color& color);
    // Tints module `index` with the rest colour and shows its tile out.
    void PutOut(int index);
    // Tints every connected module with the rest colour and shows every tile out, as its module
    // is now.
    void RestAll() const;
    // Shows on tile `index` the symbol its module was just sent, marked when it is the target.
    void ShowSymbol(int index, const std::string& symbol, bool target) const;
    const Color& restColor() const { return _restColor; }
    void SetRestColor(const Color& color) { _restColor = color; }
    // Lights each of `lit` in its colour and puts every other module out.
    void Show(std::span<const ModuleLight> lit);
    // The send number of the colour that last lit `peer`'s module; 0 when none did.
    std::uint64_t LitSend(const LinkPeer& peer) const;

    // Arms modules `indices` for a touch each, replacing every earlier arming of this kind: for
    // the sequences that wait on several modules at once.
    void Arm(std::span<const int> indices);
    // The send number of the arming of `peer`'s module; 0 when it is not armed.
    std::uint64_t ArmSend(const LinkPeer& peer) const;
    // Whether module `index` acknowledged its arming (of Arm) and still answers, as far as the
    // link tells.
    bool Answered(int index) const;
    // The tiles whose module is connected and answers: the ones a draw may light.
    std::vector<int> AnsweringTiles() const;

    // Whether `peer`'s module acknowledged the message numbered `sendNumber`. Unknown counts as
    // answered: nothing sent, a stamp forgotten, or a link that has never reported an
    // acknowledgement from it (an endpoint that does not see them).
    static bool Acknowledged(const LinkPeer& peer, std::uint64_t sendNumber);
    // Acknowledged, and not silent now.
    static bool Answered(const LinkPeer& peer, std::uint64_t sendNumber);

  private:
    const Ref<UDPServer>& _hub;
    const Ref<SandboxModules>& _tiles;
    Color _restColor = Color::Clear();
    std::map<int, std::uint64_t> _litSends;  // by peer id
    std::map<int, std::uint64_t> _armSends;  // by peer id
};

}  // namespace Brellix
