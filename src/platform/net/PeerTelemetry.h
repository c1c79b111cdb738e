#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/net/LinkHealth.h"
#include "platform/net/SendStamps.h"

namespace Brellix {

// What the network thread measures for one peer and the polling thread reads at any moment: when
// each message left and was acknowledged, and the link's health. Guarded by its own lock.
class PeerTelemetry {
  public:
    // The recent window: one round-trip sample every `SamplePeriod` seconds, `WindowSamples` kept.
    static constexpr double SamplePeriod = 0.1;
    static constexpr std::size_t WindowSamples = 300;

    void RecordSend(std::uint64_t sendNumber, double sentAt);
    std::optional<double> SentAt(std::uint64_t sendNumber) const;
    void RecordAck(std::uint64_t sendNumber, double ackedAt, int transmissions);
    std::optional<Delivery> DeliveryOf(std::uint64_t sendNumber) const;
    RoundTrips RecentRoundTrips() const;
    // The peer was heard from at `at` (only a later moment moves it on).
    void Heard(double at);
    std::optional<double> LastHeard() const;

    void Sample(int roundTripMs, int varianceMs, double packetLoss);
    LinkHealth Health() const;
    int RoundTripMs() const;

  private:
    mutable std::mutex _mutex;
    SendStamps _stamps;
    std::array<int, WindowSamples> _window{};
    std::size_t _samples = 0;  // taken so far; the window holds the last WindowSamples of them
    LinkHealth _latest;
    std::optional<double> _lastHeard;
};

}  // namespace Brellix
