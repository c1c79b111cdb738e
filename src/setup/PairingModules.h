#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "link/LinkPeer.h"
#include "link/PeerTable.h"
#include "link/UDPServer.h"
#include "platform/engine/Component.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "setup/ModuleItem.h"
#include "setup/SandboxModules.h"

namespace Brellix {

// The pairing screen: one tile per typed module; tapping tile k asks a module to show number k
// and answer (the k-th peer of the hub, unless another tile has that one; for a tile whose own
// module is gone, the first module no tile has), and the tile turns on and keeps that module, by
// its address, when it does.
class PairingModules : public Component {
  public:
    Ref<UDPServer> server;
    Ref<SandboxModules> sandboxModules;
    ObjectTemplate moduleItemTemplate;  // an object carrying a ModuleItem
    Ref<Object> moduleContent;          // holds the pairing tiles and nothing else
    Ref<Text> errorText;
    float timeOutErrorLog = 3.0f;
    Ref<Object> panelLoading;
    Ref<Button> nextButton;

    static constexpr std::string_view kFaltaDeModulos =
        "No se puede emparejar por falta de modulos";
    static constexpr std::string_view kModuloNoCorresponde =
        "El modulo no corresponde con el que se trataba de emparejar";
    static constexpr std::string_view kTiempoDeEspera =
        "Termino el tiempo de espera para emparejar el modulo";

    // Sets the number of tiles from the typed count; text that is not a count above 0 is ignored.
    // A count beyond what the board holds makes the tiles it holds, and the field then shows
    // that number, so what it says is what is used.
    void CreateModulesItems(InputField& input);
    // Starts pairing module number i + 1.
    void CheckModule(int i);
    // A pairing reply from `peer`; its payload carries nothing the hub needs.
    void OnDataReceive(LinkPeer& peer, std::uint64_t payload);
    void TimeOutDataReceive();
    void ClearErrorText();
    // No tile is off (also true with no tiles).
    bool CheckIfAllModulesActives() const;
    // Moves on to the layout board with one tile per pairing tile.
    void Next();

    const std::vector<Ref<ModuleItem>>& modulesItems() const { return _modulesItems; }
    bool IsPairing() const { return _peerPairing.has_value(); }

  protected:
    void Start() override;

  private:
    void SetTileCount(int n);
    // Tile `tile` is being removed: the module it held, or was asking, is told it has no number.
    void Release(const ModuleItem* tile);
    // Whether a tile other than `except` holds `peer`'s module by its address.
    bool HeldByATile(const LinkPeer& peer, const ModuleItem* except = nullptr) const;
    // The module tile i should ask; none when no module is free for it.
    std::optional<PeerTable::Entry> ModuleFor(int i) const;
    void ShowError(std::string_view text);
    void EndPairing();
    void SendPairing(const Ref<LinkPeer>& peer, std::uint64_t number);
    void RefreshNextButton();
    int MaxTiles() const;

    // Kept by id as well as by handle: a module that drops out mid-pairing still ends its
    // pairing on time-out.
    std::optional<PeerTable::Entry> _peerPairing;
    Ref<ModuleItem> _moduleItemPairing;
    std::vector<Ref<ModuleItem>> _modulesItems;
};

}  // namespace Brellix
