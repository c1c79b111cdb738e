#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/LinkEndpointFactory.h"
#include "sim/VirtualModule.h"
#include "sim/VirtualPlayer.h"

namespace Brellix {

// A set of virtual modules and the player in front of them, pumped by whoever owns it: the
// headless `brellix modules` loop or a component in the hub's own frame loop.
class VirtualModules {
  public:
    struct Options {
        int count = 1;
        NetAddress hub;
        std::string key;
        std::uint32_t seed = 0;  // 0: a fresh seed each run
        VirtualPlayer::Settings player;
        // Duel: the second player, in front of the same modules.
        std::optional<VirtualPlayer::Settings> rival;
        VirtualModule::Report report;  // progress lines; none when empty
        int localPort = 0;             // module i binds localPort + i; 0: any port
    };

    // The modules' endpoints come from `endpoints`, whose clock is the one Pump is fed with.
    VirtualModules(LinkEndpointFactory& endpoints, Options options);

    // Opens the socket of every module not started yet; the first failure, if one could not.
    Status Start();
    // `count` more modules, started at once: the same players stand in front of them and the
    // others, so a drill lit across all of them is played as one board.
    Status Add(int count);
    // Poll, then Play, at one time: for owners that step time in frames.
    void Pump(double now);
    // Handles every module's link and whatever is due at `now`.
    void Poll(double now);
    // The player acts at `now`. A thread with a real clock reads it again for this, so a touch
    // is stamped when it is made, not before the modules' links were handled.
    void Play(double now);

    const std::vector<std::unique_ptr<VirtualModule>>& Modules() const { return _modules; }
    VirtualModule& Module(int index) const { return *_modules.at(static_cast<std::size_t>(index)); }
    const VirtualPlayer& Player() const { return _player; }
    // New players in front of the modules from now on (a new game, another drill): nothing of
    // what the last ones saw or planned is kept.
    void SetPlayers(const VirtualPlayer::Settings& player,
                    const std::optional<VirtualPlayer::Settings>& rival);
    int ConnectedCount() const;
    // Every touch so far, in the order they happened.
    std::vector<TouchRecord> Touches() const;

  private:
    static std::uint32_t SeedOf(std::uint32_t seed);
    void Make(int count);

    LinkEndpointFactory& _endpoints;
    Options _options;
    std::uint32_t _modulesSeed;  // module i draws from _modulesSeed + 1 + i, whenever it joins
    std::uint32_t _seed;
    std::vector<std::unique_ptr<VirtualModule>> _modules;
    VirtualPlayer _player;
    std::optional<VirtualPlayer> _rival;
    std::size_t _started = 0;  // the first modules, whose sockets are open
};

}  // namespace Brellix
