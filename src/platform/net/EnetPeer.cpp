#include "platform/net/EnetPeer.h"

#include <enet/enet.h>

#include "platform/net/LinkProtocol.h"

namespace Brellix {

EnetPeer::EnetPeer(_ENetPeer* raw, const Clock& clock, int id, NetAddress address, Side side)
    : _raw(raw),
      _clock(clock),
      _id(id),
      _address(address),
      _side(side),
      _state(side == Side::Outgoing ? State::Connecting : State::AwaitingKey) {}

std::uint64_t EnetPeer::Send(std::span<const std::uint8_t> bytes) {
    if (_state != State::Connected || !_raw)
        return 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet)
        return 0;
    if (enet_peer_send(_raw, LinkProtocol::MessageChannel, packet) != 0) {
        enet_packet_destroy(packet);
        return 0;
    }
    // Out now rather than at the next poll: a touch verdict must not wait a frame.
    enet_host_flush(_raw->host);
    const std::uint64_t number = _sent.Next();
    _sent.Record(number, _clock.Now());
    return number;
}

int EnetPeer::RoundTripTime() const {
    return _raw ? static_cast<int>(_raw->roundTripTime) : 0;
}

}  // namespace Brellix
