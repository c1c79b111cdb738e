#include "platform/net/DisconnectInfo.h"

namespace Brellix {

std::string_view ReasonName(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::ConnectionFailed:
            return "ConnectionFailed";
        case DisconnectReason::Timeout:
            return "Timeout";
        case DisconnectReason::RemoteConnectionClose:
            return "RemoteConnectionClose";
        case DisconnectReason::ConnectionRejected:
            return "ConnectionRejected";
        case DisconnectReason::InvalidProtocol:
            return "InvalidProtocol";
        case DisconnectReason::UnknownHost:
            return "UnknownHost";
    }
    return "ConnectionFailed";
}

}  // namespace Brellix
