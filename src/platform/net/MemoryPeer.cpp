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

std::optional<double> MemoryPeer::LastHeard() const {
    return remote != 0 ? std::optional<double>(_endpoint.LastPolled(remote)) : std::nullopt;
}

int MemoryPeer::RoundTripTime() const {
    return _endpoint.RoundTripMs(_address);
}

}  // namespace Brellix
