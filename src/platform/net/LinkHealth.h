#pragma once

namespace Brellix {

// How well a peer's link is doing, as the link library measures it: what a hub shows beside a
// module and what a timing certificate lists.
struct LinkHealth {
    // The round-trip time as last measured, in milliseconds.
    int roundTripMs = 0;
    // The 99th percentile of the round-trip times measured over the recent window (see
    // docs/link-protocol.md), in milliseconds.
    int roundTripP99Ms = 0;
    // The largest of them.
    int roundTripMaxMs = 0;
    // How much the round-trip time varies, in milliseconds.
    int roundTripVarianceMs = 0;
    // The share of reliable packets that had to be sent again, 0 to 1.
    double packetLoss = 0;
};

}  // namespace Brellix
