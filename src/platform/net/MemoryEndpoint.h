#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/DisconnectInfo.h"
#include "platform/net/LinkEndpoint.h"
#include "platform/net/LinkListener.h"
#include "platform/net/LinkProtocol.h"
#include "platform/net/MemoryMedium.h"
#include "platform/net/MemoryPeer.h"

namespace Brellix {

// The link on a MemoryNetwork: the ENet adapter's behaviour (the key check, pending requests and
// their expiry, the disconnection reasons, discovery, reliable ordered messages and their
// acknowledgements, silent-peer time-outs, stamps taken in the poll) with every deadline kept in
// the network's time, which the polls feed, so tests drive it frame by frame. One request carries
// the key (on ENet the key follows ENet's own handshake), so a connection takes one round trip
// instead of two.
class MemoryEndpoint final : public LinkEndpoint {
  public:
    // How long a connected peer may stay silent before it is dropped, in seconds: as on ENet over
    // a path of a few milliseconds, where the ping that follows the peer's last word is given up
    // at the time-out's minimum. A silent peer is only dropped once it also missed its turn
    // before this end's next poll.
    static constexpr double PeerTimeout =
        (LinkProtocol::PingIntervalMs + LinkProtocol::PeerTimeoutMinimumMs) / 1000.0;

    MemoryEndpoint(LinkListener& listener, std::shared_ptr<MemoryMedium> medium,
                   std::uint32_t host);
    ~MemoryEndpoint() override;
    MemoryEndpoint(const MemoryEndpoint&) = delete;
    MemoryEndpoint& operator=(const MemoryEndpoint&) = delete;

    void SetUpdateTime(int) override {}

    Status Start(int port) override;
    void Stop() override;
    bool IsRunning() const override { return _running; }
    int LocalPort() const override { return _running ? _address.port : 0; }

    void SetDiscoveryEnabled(bool enabled) override { _discoveryEnabled = enabled; }
    bool DiscoveryEnabled() const override { return _discoveryEnabled; }
    void SetBroadcastAddress(std::string address) override {
        _broadcastAddress = std::move(address);
    }

    void SendDiscoveryRequest(std::span<const std::uint8_t> data, int port) override;
    void SendDiscoveryResponse(std::span<const std::uint8_t> data,
                               const NetAddress& remote) override;
    void SendUnconnectedMessage(std::span<const std::uint8_t> data,
                                const NetAddress& remote) override;

    LinkPeer* Connect(std::string_view host, int port, std::string_view key) override;
    LinkPeer* Connect(const NetAddress& address, std::string_view key) override;

    int ConnectedPeersCount() const override;

    void Poll(double now) override;
    // Receipts are stamped in the poll, as on ENet: a packet may have waited since the last one.
    double StampResolution() const override { return _pollGap; }

    // The medium hands over a packet that reaches this endpoint.
    void Arrive(MemoryMedium::Packet packet);
    std::uint64_t Serial() const { return _serial; }
    // Packets that reached this endpoint and wait for a poll.
    std::size_t Queued() const { return _inbox.size(); }
    NetAddress Address() const { return _address; }
    // A peer's message leaves (MemoryPeer::Send); its acknowledgement names `sendNumber`.
    void SendMessage(MemoryPeer& peer, std::span<const std::uint8_t> bytes,
                     std::uint64_t sendNumber);
    // The network's time, which the deadlines are kept in.
    double Now() const { return _medium->Now(); }
    // This endpoint's own time, the last one it was polled with: it stamps sends and receipts,
    // so a time between two stamps is on one clock, as on ENet.
    double StampNow() const { return _polled; }
    int RoundTripMs(const NetAddress& to) const { return _medium->RoundTripMs(_address, to); }
    // When the endpoint `serial` was last polled: alive then, as far as this network tells.
    double LastPolled(std::uint64_t serial) const { return _medium->LastPolled(serial); }

  private:
    void Handle(MemoryMedium::Packet& packet);
    void OnUnconnected(MemoryMedium::Packet& packet);
    void OnConnect(MemoryMedium::Packet& packet);
    void OnAccept(MemoryPeer& peer);
    void OnDisconnect(MemoryPeer& peer, std::uint32_t code);
    void OnMessage(MemoryPeer& peer, MemoryMedium::Packet& packet);
    void Accept(MemoryPeer& peer);
    // Tells the other side and lets the peer go without reporting it.
    void Disconnect(MemoryPeer& peer, std::uint32_t code);
    void CheckTimers(double now);
    void Report(MemoryPeer& peer, DisconnectInfo info);
    void SendControl(MemoryMedium::Kind kind, MemoryPeer& peer, std::uint32_t code = 0,
                     std::span<const std::uint8_t> bytes = {}, std::uint64_t sendNumber = 0);
    void SendRaw(std::uint8_t kind, std::span<const std::uint8_t> data, const NetAddress& to);
    MemoryPeer* FindLink(std::uint64_t link) const;
    std::unique_ptr<MemoryPeer> Take(const MemoryPeer& peer);
    void Bury(std::unique_ptr<MemoryPeer> peer);

    LinkListener& _listener;
    std::shared_ptr<MemoryMedium> _medium;
    std::uint64_t _serial;
    NetAddress _address;
    std::vector<std::unique_ptr<MemoryPeer>> _peers;
    // Let go during a poll, freed when the poll is over: a listener may still hold a reference.
    std::vector<std::unique_ptr<MemoryPeer>> _released;
    std::vector<std::unique_ptr<MemoryPeer>> _failures;  // attempts that never left (unknown host)
    std::vector<MemoryMedium::Packet> _inbox;
    std::vector<SocketError> _socketErrors;  // reported in the next poll, as a socket's are
    std::string _broadcastAddress = "255.255.255.255";
    double _polled = 0;
    double _pollGap = 0;
    int _nextPeerId = 0;
    int _polling = 0;
    bool _running = false;
    bool _discoveryEnabled = false;
};

}  // namespace Brellix
