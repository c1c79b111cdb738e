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

namespace Brellix::Testing {

// The clock of the tests that run real ENet endpoints on real sockets.
inline const Clock& WallClock() {
    static const MonotonicClock clock;
    return clock;
}

inline NetAddress Loopback(int port) {
    return *NetAddress::Parse("127.0.0.1", port);
}

// An endpoint that records everything its listener hears, with simple policies for requests and
// discovery. It stands in for a module or a hub wherever the other end is under test.
class TestEndpoint final : public LinkListener {
  public:
    struct Disconnect {
        int peerId;
        DisconnectInfo info;
    };
    struct Message {
        int peerId;
        std::vector<std::uint8_t> bytes;
        double receivedAt;
    };
    struct Unconnected {
        NetAddress from;
        UnconnectedMessageType type;
        std::vector<std::uint8_t> bytes;
    };
    enum class Policy { Ignore, AcceptKey, RejectAll };

    EnetEndpoint endpoint{*this, WallClock()};
    Policy policy = Policy::Ignore;
    std::string key;
    bool answerDiscovery = false;

    std::vector<Ref<LinkPeer>> connected;
    std::vector<Disconnect> disconnects;
    std::vector<Message> messages;
    std::vector<Unconnected> unconnected;
    std::vector<std::string> requests;
    std::vector<SocketError> errors;

    int EventCount() const {
        return static_cast<int>(connected.size() + disconnects.size() + messages.size() +
                                unconnected.size() + requests.size());
    }
    int DiscoveryRequests() const {
        int n = 0;
        for (auto& u : unconnected)
            n += u.type == UnconnectedMessageType::Broadcast ? 1 : 0;
        return n;
    }

    void OnConnectionRequest(ConnectionRequest& request) override {
        auto data = request.Data();
        requests.emplace_back(data.begin(), data.end());
        if (policy == Policy::AcceptKey)
            request.AcceptIfKey(key);
        else if (policy == Policy::RejectAll)
            request.Reject();
    }
    void OnNetworkError(const NetAddress&, SocketError error) override { errors.push_back(error); }
    void OnNetworkLatencyUpdate(LinkPeer&, int) override {}
    void OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod,
                          double receivedAt) override {
        std::vector<std::uint8_t> bytes;
        std::uint8_t b;
        while (reader.TryGetByte(b))
            bytes.push_back(b);
        messages.push_back({peer.Id(), std::move(bytes), receivedAt});
    }
    void OnNetworkReceiveUnconnected(const NetAddress& from, LinkReader& reader,
                                     UnconnectedMessageType type) override {
        std::vector<std::uint8_t> bytes;
        std::uint8_t b;
        while (reader.TryGetByte(b))
            bytes.push_back(b);
        unconnected.push_back({from, type, bytes});
        if (answerDiscovery && type == UnconnectedMessageType::Broadcast && !bytes.empty() &&
            bytes[0] == 1) {
            std::vector<std::uint8_t> response(bytes);  // a hub echoes the request's token
            response[0] = 2;
            endpoint.SendDiscoveryResponse(response, from);
        }
    }
    void OnPeerConnected(LinkPeer& peer) override { connected.emplace_back(peer); }
    void OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo& info) override {
        disconnects.push_back({peer.Id(), info});
    }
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
