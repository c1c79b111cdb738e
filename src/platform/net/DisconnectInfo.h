#pragma once

#include <cstdint>
#include <string_view>

#include "platform/net/SocketError.h"

namespace Brellix {

enum class DisconnectReason {
    ConnectionFailed,       // no answer, no hub there, or the request expired
    Timeout,                // a connected peer fell silent
    RemoteConnectionClose,  // the other side stopped
    ConnectionRejected,     // wrong key, or the hub is full
    InvalidProtocol,        // the other side does not speak this link
    UnknownHost,            // the address given to Connect could not be resolved
};

std::string_view ReasonName(DisconnectReason reason);
// The same reason as people are told it, in Spanish ("la central cerró la conexión").
std::string_view ReasonText(DisconnectReason reason);

struct DisconnectInfo {
    DisconnectReason reason = DisconnectReason::ConnectionFailed;
    SocketError socketErrorCode = SocketError::Success;
    std::uint32_t additionalData = 0;  // the code the other side sent with its disconnection
};

}  // namespace Brellix
