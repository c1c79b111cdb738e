#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/log/RateLimitedLog.h"
#include "platform/net/DisconnectInfo.h"
#include "platform/net/EnetPeer.h"
#include "platform/net/LinkEndpoint.h"
#include "platform/net/LinkEndpointFactory.h"
#include "platform/net/LinkListener.h"

struct _ENetHost;
struct _ENetEvent;
struct _ENetPeer;

namespace Brellix {

// The link on ENet: one host per endpoint, serviced on the calling thread inside Poll(), so no
// lock is needed and every event reaches the listener on that thread. The packets it adds to
// ENet's are described in docs/link-protocol.md.
class EnetEndpoint final : public LinkEndpoint {
  public:
    // Stamps and deadlines are read from `clock`.
    EnetEndpoint(LinkListener& listener, const Clock& clock);
    ~EnetEndpoint() override;
    EnetEndpoint(const EnetEndpoint&) = delete;
    EnetEndpoint& operator=(const EnetEndpoint&) = delete;

    // Not used: ENet does its housekeeping inside every Poll().
    void SetUpdateTime(int) override {}

    bool Start(int port) override;
    void Stop() override;
    bool IsRunning() const override { return _host != nullptr; }
    int LocalPort() const override;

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
    double StampResolution() const override { return _pollGap; }

    // How long a requester waits for the hub's answer (tests shorten it).
    void SetConnectTimeout(std::uint32_t milliseconds) { _connectTimeout = milliseconds; }

  private:
    class Request;
    struct HostDeleter {
        void operator()(_ENetHost* host) const;
    };
    struct Unconnected {
        NetAddress from;
        std::uint8_t kind;
        std::vector<std::uint8_t> data;
    };
    struct Failure {
        std::unique_ptr<EnetPeer> peer;
        DisconnectReason reason;
    };

    static int Intercept(_ENetHost* host, _ENetEvent* event);
    int OnRawDatagram();

    int ServiceOnce(_ENetEvent& event, std::uint32_t timeout);
    void Dispatch(_ENetEvent& event);
    void OnEnetConnect(_ENetPeer* raw, std::uint32_t data);
    void OnEnetDisconnect(_ENetPeer* raw, std::uint32_t data);
    void OnEnetReceive(_ENetPeer* raw, std::uint8_t channel, const std::uint8_t* bytes,
                       std::size_t size, bool reliable);
    void OnKey(EnetPeer& peer, std::span<const std::uint8_t> key);
    void OnAccepted(EnetPeer& peer);
    void Accept(EnetPeer& peer);
    void Disconnect(EnetPeer& peer, std::uint32_t code);
    // Expires handshakes past their deadline and reports latencies that are due.
    void CheckTimers();
    void Expire(EnetPeer& peer);
    void ReportLatency(EnetPeer& peer, std::uint32_t now);
    void DeliverUnconnected();
    void DeliverFailures();
    void DeliverNetworkError();
    void NoteSocketError(int error);
    void SendRaw(std::uint8_t kind, std::span<const std::uint8_t> data, const NetAddress& to);
    std::unique_ptr<EnetPeer> Take(_ENetPeer* raw);
    void Bury(std::unique_ptr<EnetPeer> peer);
    EnetPeer* Find(_ENetPeer* raw) const;

    LinkListener& _listener;
    const Clock& _clock;
    std::unique_ptr<_ENetHost, HostDeleter> _host;
    std::unordered_map<_ENetPeer*, std::unique_ptr<EnetPeer>> _peers;
    // Let go during a poll, freed when the poll is over: a listener may still hold a reference.
    std::vector<std::unique_ptr<EnetPeer>> _released;
    std::vector<Unconnected> _unconnected;
    std::vector<Failure> _failures;
    std::vector<SocketError> _socketErrors;
    RateLimitedLog _dropLog;
    RateLimitedLog _errorReports;  // only its once-a-second gate: the listener hears the errors
    std::string _broadcastAddress = "255.255.255.255";
    std::uint32_t _connectTimeout;
    int _nextPeerId = 0;
    int _polling = 0;
    // Receipts are stamped in the poll, so a packet may have waited since the last one.
    double _lastPoll = -1;
    double _pollGap = 0;
    bool _discoveryEnabled = false;
    bool _stopping = false;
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
