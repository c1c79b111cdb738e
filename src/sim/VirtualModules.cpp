#include "sim/VirtualModules.h"

#include <algorithm>
#include <random>

namespace Brellix {

std::uint32_t VirtualModules::SeedOf(std::uint32_t seed) {
    return seed != 0 ? seed : std::random_device{}();
}

VirtualModules::VirtualModules(LinkEndpointFactory& endpoints, Options options)
    : _endpoints(endpoints),
      _options(std::move(options)),
      _modulesSeed(SeedOf(_options.seed)),
      _seed(_modulesSeed),
      _player(_options.player, _seed) {
    Make(_options.count);
    if (_options.rival)
        _rival.emplace(*_options.rival, _seed ^ 0x5bd1e995u);  // a draw of its own
}

void VirtualModules::Make(int count) {
    for (int n = 0; n < count; ++n) {
        const int i = static_cast<int>(_modules.size());
        _modules.push_back(std::make_unique<VirtualModule>(
            _endpoints, i, _options.hub, _options.key,
            _modulesSeed + 1 + static_cast<std::uint32_t>(i), _options.report));
    }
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
    const int localPort = _options.localPort;
    for (; _started < _modules.size(); ++_started) {
        const int i = static_cast<int>(_started);
        Status started = _modules[_started]->Start(localPort > 0 ? localPort + i : 0);
        if (started.IsError() && !first.IsError())
            first = std::move(started);
    }
    return first;
}

Status VirtualModules::Add(int count) {
    Make(count);
    return Start();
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
