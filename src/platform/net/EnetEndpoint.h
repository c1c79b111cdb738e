#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/log/RateLimitedLog.h"
#include "platform/net/AdmissionLimits.h"
#include "platform/net/EnetPeer.h"
#include "platform/net/HostEvent.h"
#include "platform/net/LinkEndpoint.h"
#include "platform/net/LinkEndpointFactory.h"
#include "platform/net/LinkListener.h"
#include "platform/net/LinkProtocol.h"

namespace Brellix {

// The link on ENet. The host is serviced on a thread of its own (EnetHostThread), which stamps
// what crosses the socket; Poll() services it too when it can, hands what was gathered to the
// listener on the polling thread, and runs the handshake (PeerHandshake) there. The packets it adds
// to ENet's are described in docs/link-protocol.md.
class EnetHostThread;

class EnetEndpoint final : public LinkEndpoint {
  public:
    // Stamps and deadlines are read from `clock`, which must be safe to read from any thread.
    EnetEndpoint(LinkListener& listener, const Clock& clock);
    ~EnetEndpoint() override;
    EnetEndpoint(const EnetEndpoint&) = delete;
    EnetEndpoint& operator=(const EnetEndpoint&) = delete;

    // Not used: the host's thread does ENet's housekeeping.
    void SetUpdateTime(int) override {}

    Status Start(int port) override;
    void Stop() override;
    bool IsRunning() const override { return _host != nullptr; }
    int LocalPort() const override;

    void SetDiscoveryEnabled(bool enabled) override;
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

    // Deadlines are read from the endpoint's own clock, whatever time the caller passes.
    void Poll(double now) override;
    // The host's thread stamps packets as it wakes for them: how late its wake-ups have been.
    double StampResolution() const override;

    // How long a requester waits for the hub's answer (tests shorten it).
    void SetConnectTimeout(std::uint32_t milliseconds) { _connectTimeout = milliseconds / 1000.0; }
    // How requests are kept from holding the slots (tests shorten the times).
    void SetAdmissionLimits(AdmissionLimits limits);
    // How often ENet pings a quiet peer, refreshing its round-trip time and showing it alive
    // (0: ENet's default, 500 ms). 100 ms unless set: a silent module is noticed within a second.
    static constexpr std::uint32_t DefaultPingIntervalMs = LinkProtocol::PingIntervalMs;
    void SetPingInterval(std::uint32_t milliseconds);
    // The socket's descriptor while running, -1 otherwise (for checks).
    int SocketDescriptor() const;

  private:
    using HandshakeEvent = PeerHandshake::Event;

    void Dispatch(HostEvent& event, double now);
    void OnConnected(HostEvent& event, double now);
    void OnDisconnected(const HostEvent& event);
    void OnReceived(const HostEvent& event);
    void Apply(EnetPeer& peer, HandshakeEvent event, std::span<const std::uint8_t> bytes = {});
    void AskListener(EnetPeer& peer, std::span<const std::uint8_t> key);
    void CheckTimers(double now);
    void DeliverFailures();
    void DeliverNetworkError();
    void WriteHostWarnings();
    void SendRaw(std::uint8_t kind, std::span<const std::uint8_t> data, const NetAddress& to);
    std::unique_ptr<EnetPeer> Take(int connection);
    void Bury(std::unique_ptr<EnetPeer> peer);
    EnetPeer* Find(int connection) const;

    LinkListener& _listener;
    const Clock& _clock;
    std::unique_ptr<EnetHostThread> _host;
    std::unordered_map<int, std::unique_ptr<EnetPeer>> _peers;
    // Let go during a poll, freed when the poll is over: a listener may still hold a reference.
    std::vector<std::unique_ptr<EnetPeer>> _released;
    // Attempts that never reached the host (an unknown name), reported at the next poll.
    std::vector<std::unique_ptr<EnetPeer>> _failures;
    std::vector<SocketError> _socketErrors;
    RateLimitedLog _dropLog;
    RateLimitedLog _errorReports;  // only its once-a-second gate: the listener hears the errors
    std::string _broadcastAddress = "255.255.255.255";
    AdmissionLimits _limits;
    std::uint32_t _pingInterval = DefaultPingIntervalMs;
    double _connectTimeout;
    int _polling = 0;
    bool _discoveryEnabled = false;
};

// The application's endpoints: ENet, on the engine's clock.
class EnetEndpointFactory final : public LinkEndpointFactory {
  public:
    explicit EnetEndpointFactory(const Clock& clock) : _clock(clock) {}
    std::unique_ptr<LinkEndpoint> Make(LinkListener& listener) override {
        return std::make_unique<EnetEndpoint>(listener, _clock);
    }

  private:
    const Clock& _clock;
};

}  // namespace Brellix
