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
    // Messages are handed over in the order sent, and acknowledged as they arrive: one that
    // arrived before an earlier message sent again (its first copy lost) waited for it, and was
    // handed over when that one's copy arrived, which its acknowledgement shows. When an earlier
    // message was resent and acknowledged after this one, that acknowledgement; none otherwise.
    std::optional<double> heldUntil;
    // An earlier message it may wait behind has not been acknowledged yet: when it was handed
    // over is not known.
    bool behindUnacknowledged = false;
};

}  // namespace Brellix
