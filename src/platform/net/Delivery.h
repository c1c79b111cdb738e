#pragma once

#include <optional>

namespace Brellix {

// What became of one message sent to a peer, on the endpoint's clock, in seconds.
struct Delivery {
    double sentAt = 0;  // when it first left
    // When the peer's acknowledgement of it came back (the stamp of the datagram that carried
    // it); none while it has not.
    std::optional<double> ackedAt;
    // How many times it was sent before it was acknowledged: more than 1 when a transmission or
    // an acknowledgement was lost on the way.
    int transmissions = 1;
};

}  // namespace Brellix
