#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/net/NetAddress.h"
#include "platform/net/PeerTelemetry.h"

namespace Brellix {

// What an EnetHostThread saw on its socket, stamped, waiting for the polling thread.
struct HostEvent {
    enum class Type {
        Connected,     // ENet connected; `data` is the connect data
        Disconnected,  // the connection is over; `data` is the disconnect data
        Received,      // a packet on `channel`
        Unconnected,   // one of our own datagrams; `data` is its kind
        SocketError,   // `data` is the errno
    };
    Type type = Type::Received;
    int connection = 0;
    bool incoming = false;
    NetAddress address;
    std::uint32_t data = 0;
    std::uint8_t channel = 0;
    bool reliable = false;
    std::vector<std::uint8_t> bytes;
    double at = 0;                             // when it happened, on the clock
    std::shared_ptr<PeerTelemetry> telemetry;  // Connected, incoming: the peer's measures
};

}  // namespace Brellix
