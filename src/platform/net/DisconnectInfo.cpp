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

std::string_view ReasonText(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::ConnectionFailed:
            return "no se pudo conectar";
        case DisconnectReason::Timeout:
            return "no hubo respuesta a tiempo";
        case DisconnectReason::RemoteConnectionClose:
            return "el otro lado cerró la conexión";
        case DisconnectReason::ConnectionRejected:
            return "la conexión fue rechazada";
        case DisconnectReason::InvalidProtocol:
            return "el otro lado no habla este protocolo";
        case DisconnectReason::UnknownHost:
            return "no se encuentra la dirección";
    }
    return "no se pudo conectar";
}

}  // namespace Brellix
