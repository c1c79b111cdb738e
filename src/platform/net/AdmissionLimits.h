#pragma once

#include "platform/net/LinkProtocol.h"

namespace Brellix {

// How an endpoint keeps its slots for real peers (docs/link-protocol.md, "Slots under pressure").
struct AdmissionLimits {
    // Requests from one address that have not presented a key; more are turned away at once
    // while `crowdedFrom` slots or more are taken (half of them).
    int pendingPerAddress = 4;
    int crowdedFrom = LinkProtocol::PeerSlots / 2;
    // How long a request may take, from ENet's connection, to present its key, in seconds.
    double keyTime = 1.0;
};

}  // namespace Brellix
