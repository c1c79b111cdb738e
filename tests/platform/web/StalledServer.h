#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace Brellix::Testing {

// A loopback port that takes connections (the kernel completes them from the backlog) and never
// answers: a service that hangs. Close() turns it into a closed port (connections refused).
class StalledServer {
  public:
    StalledServer() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_fd, 16) != 0)
            return;
        socklen_t length = sizeof address;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~StalledServer() { Close(); }
    StalledServer(const StalledServer&) = delete;
    StalledServer& operator=(const StalledServer&) = delete;

    void Close() {
        if (_fd >= 0)
            ::close(_fd);
        _fd = -1;
    }

    // Takes the first waiting connection and reports whether its client closed it within the
    // limit (reads what it sent until the end).
    bool ClientHungUp(int limitMs) {
        pollfd waiting{_fd, POLLIN, 0};
        if (::poll(&waiting, 1, limitMs) != 1)
            return false;
        int connection = ::accept(_fd, nullptr, nullptr);
        if (connection < 0)
            return false;
        bool closed = false;
        char buffer[4096];
        for (int i = 0; i < 1000 && !closed; ++i) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, limitMs) != 1)
                break;
            closed = ::recv(connection, buffer, sizeof buffer, 0) <= 0;
        }
        ::close(connection);
        return closed;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

  private:
    int _fd = -1;
    int _port = -1;
};

}  // namespace Brellix::Testing
