#pragma once

#include <cstdint>
#include <span>

namespace Brellix {

// Tells the link's own unconnected datagrams (discovery and plain messages, docs/link-protocol.md)
// apart from ENet's traffic, and checks their shape before anything reads them.
class UnconnectedFilter {
  public:
    enum class Verdict {
        NotOurs,      // no prefix: ENet's own traffic, or noise ENet discards
        Deliver,      // one of ours, well formed
        Ignore,       // a discovery request while discovery is off: consumed silently
        Malformed,    // the prefix with no data byte, or too many: consumed with a warning
        UnknownKind,  // the prefix and a kind we do not know: consumed with a warning
    };
    struct Result {
        Verdict verdict = Verdict::NotOurs;
        std::uint8_t kind = 0;
        std::span<const std::uint8_t> data;  // after the prefix and the kind byte
    };

    static Result Classify(std::span<const std::uint8_t> datagram, bool discoveryEnabled);
};

}  // namespace Brellix
