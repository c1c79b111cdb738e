#include "platform/net/MemoryPeer.h"

#include "platform/net/MemoryEndpoint.h"

namespace Brellix {

std::uint64_t MemoryPeer::Send(std::span<const std::uint8_t> bytes) {
    if (!IsConnected())
        return 0;
    std::uint64_t number = _sent.Next();
    _sent.Record(number, _endpoint.StampNow());
    _endpoint.SendMessage(*this, bytes, number);
    return number;
}

int MemoryPeer::RoundTripTime() const {
    return _endpoint.RoundTripMs(_address);
}

}  // namespace Brellix
