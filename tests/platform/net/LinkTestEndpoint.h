#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/EnetEndpoint.h"
#include "platform/net/FreePort.h"
#include "support/LinkRecorder.h"
#include "support/Loopback.h"

namespace Brellix::Testing {

// The clock of the tests that run real ENet endpoints on real sockets.
inline const Clock& WallClock() {
    static const MonotonicClock clock;
    return clock;
}

// A recorder with a real ENet endpoint of its own on the wall clock.
class TestEndpoint final : public LinkRecorder {
  public:
    TestEndpoint() { answering = &endpoint; }
    TestEndpoint(const TestEndpoint&) = delete;
    TestEndpoint& operator=(const TestEndpoint&) = delete;

    EnetEndpoint endpoint{*this, WallClock()};
};

// Polls the endpoints until `done` holds or `seconds` of real time have passed.
inline bool PumpUntil(const std::function<bool()>& done, std::vector<LinkEndpoint*> endpoints,
                      double seconds = 5.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        for (LinkEndpoint* e : endpoints)
            e->Poll(WallClock().Now());
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

// Polls for a while regardless, so that anything that was going to arrive has arrived.
inline void PumpFor(double seconds, std::vector<LinkEndpoint*> endpoints) {
    PumpUntil([] { return false; }, std::move(endpoints), seconds);
}

// A plain UDP socket for throwing raw datagrams at an endpoint.
class RawSocket {
  public:
    // On `port` (0: any free one).
    explicit RawSocket(int port = 0) {
        _fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_ANY);  // so that broadcasts reach it too
        bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        timeval timeout{0, 200000};
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawSocket() { close(_fd); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    int Port() const {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }
    void SendTo(int port, const std::vector<std::uint8_t>& bytes) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        sendto(_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // One datagram, or nothing after 200 ms.
    std::optional<std::vector<std::uint8_t>> Receive() const {
        std::vector<std::uint8_t> buffer(2048);
        ssize_t n = recv(_fd, buffer.data(), buffer.size(), 0);
        if (n < 0)
            return std::nullopt;
        buffer.resize(static_cast<std::size_t>(n));
        return buffer;
    }

  private:
    int _fd;
};

}  // namespace Brellix::Testing
