#include "platform/net/PeerTelemetry.h"

#include <algorithm>
#include <vector>

#include "platform/stats/Percentile.h"

namespace Brellix {

void PeerTelemetry::RecordSend(std::uint64_t sendNumber, double sentAt) {
    std::lock_guard lock(_mutex);
    _stamps.Record(sendNumber, sentAt);
}

std::optional<double> PeerTelemetry::SentAt(std::uint64_t sendNumber) const {
    std::lock_guard lock(_mutex);
    return _stamps.SentAt(sendNumber);
}

void PeerTelemetry::RecordAck(std::uint64_t sendNumber, double ackedAt, int transmissions) {
    std::lock_guard lock(_mutex);
    _stamps.Acknowledge(sendNumber, ackedAt, transmissions);
}

std::optional<Delivery> PeerTelemetry::DeliveryOf(std::uint64_t sendNumber) const {
    std::lock_guard lock(_mutex);
    return _stamps.Of(sendNumber);
}

RoundTrips PeerTelemetry::RecentRoundTrips() const {
    std::lock_guard lock(_mutex);
    return _stamps.RecentRoundTrips();
}

void PeerTelemetry::Heard(double at) {
    std::lock_guard lock(_mutex);
    if (!_lastHeard || at > *_lastHeard)
        _lastHeard = at;
}

std::optional<double> PeerTelemetry::LastHeard() const {
    std::lock_guard lock(_mutex);
    return _lastHeard;
}

void PeerTelemetry::Sample(int roundTripMs, int varianceMs, double packetLoss) {
    std::lock_guard lock(_mutex);
    _window[_samples % WindowSamples] = roundTripMs;
    ++_samples;
    _latest.roundTripMs = roundTripMs;
    _latest.roundTripVarianceMs = varianceMs;
    _latest.packetLoss = packetLoss;
}

int PeerTelemetry::RoundTripMs() const {
    std::lock_guard lock(_mutex);
    return _latest.roundTripMs;
}

LinkHealth PeerTelemetry::Health() const {
    std::vector<int> window;
    LinkHealth health;
    {
        std::lock_guard lock(_mutex);
        health = _latest;
        window.assign(_window.begin(),
                      _window.begin() + static_cast<long>(std::min(_samples, WindowSamples)));
    }
    if (window.empty())
        return health;
    std::sort(window.begin(), window.end());
    health.roundTripP99Ms = *PercentileOfSorted(std::span<const int>(window), 0.99);
    health.roundTripMaxMs = window.back();
    return health;
}

}  // namespace Brellix
