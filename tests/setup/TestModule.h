#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/Config.h"
#include "link/LinkMessage.h"
#include "platform/net/EnetEndpoint.h"
#include "platform/net/LinkListener.h"

namespace Brellix::Testing {

// A bare module on loopback that records every link word the hub sends it and answers only
// when a test tells it to.
class TestModule final : public LinkListener {
  public:
    TestModule() : _endpoint(*this, _clock) {}

    // `localPort` 0 takes any; a module restarted on its old port comes back at its old address.
    bool Start(int hubPort, int localPort = 0) {
        if (!_endpoint.Start(localPort))
            return false;
        _hub = _endpoint.Connect("127.0.0.1", hubPort, Config::KeyConnection());
        return static_cast<bool>(_hub);
    }
    void Pump() { _endpoint.Poll(_clock.Now()); }
    bool Connected() const { return _hub && _hub->IsConnected(); }
    int LocalPort() const { return _endpoint.LocalPort(); }

    void Reply(NetCode code, std::uint64_t payload = 0) {
        if (LinkPeer* hub = _hub.Get())
            hub->Send(LinkMessage::Encode(code, payload));
    }
    const std::vector<std::uint64_t>& Received() const { return _received; }

  private:
    void OnConnectionRequest(ConnectionRequest& request) override { request.Reject(); }
    void OnNetworkError(const NetAddress&, SocketError) override {}
    void OnNetworkLatencyUpdate(LinkPeer&, int) override {}
    void OnNetworkReceive(LinkPeer&, LinkReader& reader, DeliveryMethod, double) override {
        std::uint64_t word = 0;
        if (reader.TryGetULong(word))
            _received.push_back(word);
    }
    void OnNetworkReceiveUnconnected(const NetAddress&, LinkReader&,
                                     UnconnectedMessageType) override {}
    void OnPeerConnected(LinkPeer& peer) override { _hub = peer; }
    void OnPeerDisconnected(LinkPeer&, const DisconnectInfo&) override { _hub = nullptr; }

    MonotonicClock _clock;
    EnetEndpoint _endpoint;
    Ref<LinkPeer> _hub;
    std::vector<std::uint64_t> _received;
};

}  // namespace Brellix::Testing
