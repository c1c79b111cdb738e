#pragma once

#include <string>
#include <string_view>

namespace Brellix {

// Socket errors the link reports, by name.
enum class SocketError {
    Success,
    AccessDenied,
    AddressInUse,
    AddressNotAvailable,
    ConnectionRefused,
    ConnectionReset,
    HostUnreachable,
    InvalidArgument,
    MessageSize,
    NetworkDown,
    NetworkUnreachable,
    NoBufferSpace,
    SocketError,  // anything else
};

std::string_view SocketErrorName(SocketError error);
// Maps an errno value.
SocketError SocketErrorFromErrno(int error);

// Why the link could not bind `port`, in Spanish, as both endpoints say it.
std::string BindFailureText(int port, SocketError error);

}  // namespace Brellix
