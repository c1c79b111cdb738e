#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/NetCode.h"
#include "platform/engine/ErrorOr.h"
#include "platform/net/LinkEndpointFactory.h"
#include "platform/net/LinkListener.h"

namespace Brellix {

// One phone's link to the hub: a link client on its own endpoint, presenting the key, exactly as
// a hardware module connects, so to the hub a phone is one more module. It answers a pairing
// request half a second later (as the remote does), keeps what the hub last showed, and reports
// one touch per arming carrying the phone's own reaction time. While its page is away the link
// is down (the hub sees the module leave at once); it comes back from the same port, so the hub's
// tile for it takes it back, and with the module number it was paired as.
class PodLink final : public LinkListener {
  public:
    static constexpr double PairingReplyDelay = 0.5;
    static constexpr double ReconnectDelay = 1.0;

    // What the hub sent, as it arrives; `Up` when the link is made or lost.
    using OnMessage = std::function<void(NetCode, std::uint64_t)>;
    using OnLink = std::function<void(bool up, const std::string& why)>;

    PodLink(LinkEndpointFactory& endpoints, NetAddress hub, std::string key, OnMessage onMessage,
            OnLink onLink);
    ~PodLink() override;

    // Opens the endpoint and asks the hub for a connection; an error when no socket could be
    // opened.
    Status Start(double now);
    // Tells the hub the module has gone and closes the endpoint.
    void Stop();
    // The page went away: the hub is told the module has gone, and what it showed is forgotten;
    // the pairing number and the local port are kept for Resume.
    void Suspend();
    // The page is back: the link again, from the same local port when it is still free.
    Status Resume(double now);
    bool Suspended() const { return _suspended; }
    void Pump(double now);

    // The touch report for the current arming, with the page's measurement. False when nothing is
    // armed (a tap on a dark face, or a second tap), and then nothing is sent.
    bool Touch(std::uint32_t reactionMicros, std::uint32_t resolutionMicros);
    // The page now showing the current arming did not draw it when it lit: its touch goes as a
    // plain report, timed by the hub's own stamps.
    void LoseArmingClock() { _armingClockLost = true; }
    static std::uint64_t TouchPayload(std::uint32_t reactionMicros, std::uint32_t resolutionMicros);

    bool Connected() const { return _hub && _hub->IsConnected(); }
    // What the page must show when it comes back: the last pairing number (0: none), the face
    // colour, and the arming that waits for its touch (None when nothing is armed).
    int PairingNumber() const { return _pairingNumber; }
    bool PairingShown() const { return _pairingShown; }
    std::uint32_t Tint() const { return _tint; }
    NetCode Armed() const { return _armed; }
    std::uint64_t ArmedPayload() const { return _armedPayload; }

  private:
    void OnConnectionRequest(ConnectionRequest& request) override { request.Reject(); }
    void OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod method,
                          double receivedAt) override;
    void OnPeerConnected(LinkPeer& peer) override;
    void OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo& info) override;

    void Send(NetCode code, std::uint64_t payload);

    NetAddress _hubAddress;
    std::string _key;
    OnMessage _onMessage;
    OnLink _onLink;
    std::unique_ptr<LinkEndpoint> _endpoint;
    Ref<LinkPeer> _hub;
    double _now = 0;
    double _reconnectAt = -1;
    double _pairingReplyAt = -1;
    int _localPort = 0;
    bool _suspended = false;

    int _pairingNumber = 0;
    bool _pairingShown = false;
    std::uint32_t _tint = 0;
    NetCode _armed = NetCode::None;
    std::uint64_t _armedPayload = 0;
    bool _armingClockLost = false;
};

}  // namespace Brellix
