#include "platform/net/SocketError.h"

#include <cerrno>

namespace Brellix {

std::string_view SocketErrorName(SocketError error) {
    switch (error) {
        case SocketError::Success:
            return "Success";
        case SocketError::AccessDenied:
            return "AccessDenied";
        case SocketError::AddressInUse:
            return "AddressAlreadyInUse";
        case SocketError::AddressNotAvailable:
            return "AddressNotAvailable";
        case SocketError::ConnectionRefused:
            return "ConnectionRefused";
        case SocketError::ConnectionReset:
            return "ConnectionReset";
        case SocketError::HostUnreachable:
            return "HostUnreachable";
        case SocketError::InvalidArgument:
            return "InvalidArgument";
        case SocketError::MessageSize:
            return "MessageSize";
        case SocketError::NetworkDown:
            return "NetworkDown";
        case SocketError::NetworkUnreachable:
            return "NetworkUnreachable";
        case SocketError::NoBufferSpace:
            return "NoBufferSpaceAvailable";
        case SocketError::SocketError:
            return "SocketError";
    }
    return "SocketError";
}

SocketError SocketErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return SocketError::Success;
        case EACCES:
        case EPERM:
            return SocketError::AccessDenied;
        case EADDRINUSE:
            return SocketError::AddressInUse;
        case EADDRNOTAVAIL:
            return SocketError::AddressNotAvailable;
        case ECONNREFUSED:
            return SocketError::ConnectionRefused;
        case ECONNRESET:
            return SocketError::ConnectionReset;
        case EHOSTUNREACH:
            return SocketError::HostUnreachable;
        case EINVAL:
            return SocketError::InvalidArgument;
        case EMSGSIZE:
            return SocketError::MessageSize;
        case ENETDOWN:
            return SocketError::NetworkDown;
        case ENETUNREACH:
            return SocketError::NetworkUnreachable;
        case ENOBUFS:
            return SocketError::NoBufferSpace;
        default:
            return SocketError::SocketError;
    }
}

std::string BindFailureText(int port, SocketError error) {
    const std::string number = std::to_string(port);
    switch (error) {
        case SocketError::AddressInUse:
            return "El puerto " + number + " lo usa otro programa";
        case SocketError::AccessDenied:
            return "No hay permiso para abrir el puerto " + number;
        default:
            return "No se pudo abrir el puerto " + number;
    }
}

}  // namespace Brellix
