#include "platform/net/EnetPeer.h"

#include "platform/net/EnetHostThread.h"
#include "platform/net/LinkProtocol.h"

namespace Brellix {

EnetPeer::EnetPeer(EnetHostThread* host, int connection, NetAddress address, Side side,
                   std::shared_ptr<PeerTelemetry> telemetry)
    : _host(host),
      _connection(connection),
      _address(address),
      _side(side),
      _telemetry(telemetry ? std::move(telemetry) : std::make_shared<PeerTelemetry>()) {}

std::uint64_t EnetPeer::Send(std::span<const std::uint8_t> bytes) {
    if (_state != State::Connected || !_host)
        return 0;
    // It leaves now, and is stamped as it does.
    const std::uint64_t number = ++_lastSend;
    _host->Send(_connection, LinkProtocol::MessageChannel, bytes, number);
    return number;
}

void EnetPeer::Retire() {
    _host = nullptr;
    _state = State::Closing;
    RetireRefs();
}

}  // namespace Brellix
