#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Brellix::Testing {

// A port of `type` (SOCK_DGRAM, SOCK_STREAM) that nothing is bound to right now on `host`, so
// parallel test runs do not meet. 0 when none could be found.
inline int FreePort(int type, in_addr_t host) {
    int fd = ::socket(AF_INET, type, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// A UDP port free on every local address (the link binds them all).
inline int FreeUdpPort() {
    return FreePort(SOCK_DGRAM, INADDR_ANY);
}

// A TCP port free on loopback (the test servers listen there).
inline int FreeTcpPort() {
    return FreePort(SOCK_STREAM, INADDR_LOOPBACK);
}

}  // namespace Brellix::Testing
