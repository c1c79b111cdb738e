#include "platform/net/UnconnectedFilter.h"

#include <algorithm>

#include "platform/net/LinkProtocol.h"

namespace Brellix {

namespace P = LinkProtocol;

UnconnectedFilter::Result UnconnectedFilter::Classify(std::span<const std::uint8_t> datagram,
                                                      bool discoveryEnabled) {
    const std::size_t prefix = P::UnconnectedPrefix.size();
    if (datagram.size() < prefix ||
        !std::equal(P::UnconnectedPrefix.begin(), P::UnconnectedPrefix.end(), datagram.begin()))
        return {Verdict::NotOurs, 0, {}};
    const std::size_t header = prefix + 1;
    if (datagram.size() <= header || datagram.size() - header > P::MaxUnconnectedData)
        return {Verdict::Malformed, 0, {}};
    const std::uint8_t kind = datagram[prefix];
    if (kind > P::KindDiscoveryResponse)
        return {Verdict::UnknownKind, kind, {}};
    if (kind == P::KindDiscoveryRequest && !discoveryEnabled)
        return {Verdict::Ignore, kind, {}};
    return {Verdict::Deliver, kind, datagram.subspan(header)};
}

}  // namespace Brellix
