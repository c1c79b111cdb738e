#include "sim/VirtualModules.h"

#include <algorithm>
#include <random>

namespace Brellix {

std::uint32_t VirtualModules::SeedOf(std::uint32_t seed) {
    return seed != 0 ? seed : std::random_device{}();
}

VirtualModules::VirtualModules(LinkEndpointFactory& endpoints, Options options)
    : _seed(SeedOf(options.seed)), _player(options.player, _seed), _localPort(options.localPort) {
    for (int i = 0; i < options.count; ++i) {
        _modules.push_back(std::make_unique<VirtualModule>(
            endpoints, i, options.hub, options.key, _seed + 1 + static_cast<std::uint32_t>(i),
            options.report));
    }
    if (options.rival)
        _rival.emplace(*options.rival, _seed ^ 0x5bd1e995u);  // a draw of its own
}

void VirtualModules::SetPlayers(const VirtualPlayer::Settings& player,
                                const std::optional<VirtualPlayer::Settings>& rival) {
    _player = VirtualPlayer(player, ++_seed);
    _rival.reset();
    if (rival)
        _rival.emplace(*rival, _seed ^ 0x5bd1e995u);
}

Status VirtualModules::Start() {
    Status first;
    for (std::size_t i = 0; i < _modules.size(); ++i) {
        Status started = _modules[i]->Start(_localPort > 0 ? _localPort + static_cast<int>(i) : 0);
        if (started.IsError() && !first.IsError())
            first = std::move(started);
    }
    return first;
}

void VirtualModules::Pump(double now) {
    Poll(now);
    Play(now);
}

void VirtualModules::Poll(double now) {
    for (auto& m : _modules)
        m->Pump(now);
}

void VirtualModules::Play(double now) {
    _player.Pump(now, _modules);
    if (_rival)
        _rival->Pump(now, _modules);
}

int VirtualModules::ConnectedCount() const {
    return static_cast<int>(
        std::count_if(_modules.begin(), _modules.end(), [](auto& m) { return m->Connected(); }));
}

std::vector<TouchRecord> VirtualModules::Touches() const {
    std::vector<TouchRecord> all;
    for (auto& m : _modules)
        all.insert(all.end(), m->Touches().begin(), m->Touches().end());
    std::stable_sort(all.begin(), all.end(), [](const TouchRecord& a, const TouchRecord& b) {
        return a.touchedAt < b.touchedAt;
    });
    return all;
}

}  // namespace Brellix
