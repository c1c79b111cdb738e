#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/net/LinkEndpointFactory.h"
#include "platform/net/NetAddress.h"
#include "sim/VirtualPlayer.h"

namespace Brellix {

class Scene;
class VirtualModulesRunner;

// The virtual modules a coach asked for ("Módulos de demostración", `--simulate N`, or that choice
// remembered from an earlier run): modules of our own in the hub's process, on loopback, for
// trying the program without hardware. None run unless asked. The hub tells them from real
// modules by their address, so a tile can say "virtual" and pairing takes a real module first.
class DemoModules {
  public:
    // The modules' endpoints come from `endpoints`, on the engine's clock (they run in its frames).
    DemoModules(Scene& scene, LinkEndpointFactory& endpoints)
        : _scene(scene), _endpoints(endpoints) {}

    // Starts virtual modules until `count` run (no more than the hub connects), towards the
    // hub's port on 127.0.0.1; never fewer than run already.
    void Ensure(int count);
    // Ends every virtual module; the hub sees each one leave.
    void StopAll();
    int Count() const;
    // The athletes in front of the modules from now on, also of those started later: the drill
    // a game plays decides what they look for.
    void SetPlayers(const VirtualPlayer::Settings& player,
                    const std::optional<VirtualPlayer::Settings>& rival);
    bool IsVirtual(const NetAddress& address) const;
    // A virtual module of ours that runs outside this service (on a thread of its own, as
    // `play` runs them), known by its loopback port, is told from real ones as well.
    void Adopt(std::uint16_t port) { _adopted.push_back(port); }

    // How many this run's command line asked for (`--simulate`), over the remembered choice.
    std::optional<int> asked;

  private:
    Scene& _scene;
    LinkEndpointFactory& _endpoints;
    // One runner for every module asked for, so one athlete stands in front of them all.
    Ref<VirtualModulesRunner> _runner;
    VirtualPlayer::Settings _player;
    std::optional<VirtualPlayer::Settings> _rival;
    std::vector<std::uint16_t> _adopted;
};

}  // namespace Brellix
