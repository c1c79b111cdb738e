#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace Brellix {

// What the round trips of a peer's recent messages say, each from its send to its
// acknowledgement: how long they took and how much that varied. Milliseconds.
struct RoundTrips {
    int count = 0;  // 0: nothing acknowledged yet
    double meanMs = 0;
    double spreadMs = 0;  // the sample standard deviation
    double minMs = 0;
    double maxMs = 0;
    // The share of the recent acknowledged messages that took more than one transmission (a copy
    // or its acknowledgement was lost), 0 to 1.
    double resentShare = 0;
};

// The last `Capacity` round trips of messages acknowledged at their first transmission (a
// retransmitted one measures the retransmission time-out, not the network), and how many of the
// last `Capacity` acknowledged messages had to be sent again.
class RoundTripWindow {
  public:
    static constexpr std::size_t Capacity = 32;

    // A message acknowledged `seconds` after it left, at its `transmissions`-th transmission;
    // 0 transmissions: sent once, but its round trip does not measure the network.
    void Add(double seconds, int transmissions) {
        _resent[_acknowledged % Capacity] = transmissions > 1;
        ++_acknowledged;
        if (transmissions != 1)
            return;
        _samples[_added % Capacity] = seconds * 1000;
        ++_added;
    }

    RoundTrips Summary() const {
        RoundTrips trips;
        const std::size_t acks = std::min(_acknowledged, Capacity);
        if (acks > 0)
            trips.resentShare =
                static_cast<double>(std::count(_resent.begin(), _resent.begin() + acks, true)) /
                static_cast<double>(acks);
        const std::size_t n = std::min(_added, Capacity);
        trips.count = static_cast<int>(n);
        if (n == 0)
            return trips;
        double sum = 0;
        trips.minMs = trips.maxMs = _samples[0];
        for (std::size_t i = 0; i < n; ++i) {
            sum += _samples[i];
            trips.minMs = std::min(trips.minMs, _samples[i]);
            trips.maxMs = std::max(trips.maxMs, _samples[i]);
        }
        trips.meanMs = sum / static_cast<double>(n);
        if (n > 1) {
            double squares = 0;
            for (std::size_t i = 0; i < n; ++i)
                squares += (_samples[i] - trips.meanMs) * (_samples[i] - trips.meanMs);
            trips.spreadMs = std::sqrt(squares / static_cast<double>(n - 1));
        }
        return trips;
    }

  private:
    std::array<double, Capacity> _samples{};
    std::size_t _added = 0;
    std::array<bool, Capacity> _resent{};
    std::size_t _acknowledged = 0;
};

}  // namespace Brellix
