#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "link/Config.h"
#include "link/LinkMessage.h"
#include "link/UDPServer.h"
#include "platform/engine/Clock.h"
#include "platform/net/LinkEndpointFactory.h"
#include "support/LinkRecorder.h"

namespace Brellix::Testing {

// A bare module that records every link word the hub sends it and answers only when a test tells
// it to. Polled at the time of `clock` (the test's manual clock).
class BareModule final : public LinkRecorder {
  public:
    BareModule(LinkEndpointFactory& network, const Clock& clock)
        : _clock(clock), _endpoint(network.Make(*this)) {
        answering = _endpoint.get();
    }

    // `localPort` 0 takes any; a module restarted on its old port comes back at its old address.
    bool Start(int hubPort, int localPort = 0) {
        if (!_endpoint->Start(localPort))
            return false;
        // The key a hub has unless told otherwise: these modules also meet hubs in other
        // processes, with no engine of this one's settings.
        _hub = _endpoint->Connect("127.0.0.1", hubPort, Config::DefaultKeyConnection);
        return static_cast<bool>(_hub);
    }
    void Pump() { _endpoint->Poll(_clock.Now()); }
    bool Connected() const { return _hub && _hub->IsConnected(); }
    int LocalPort() const { return _endpoint->LocalPort(); }
    LinkEndpoint& Endpoint() { return *_endpoint; }

    void Reply(NetCode code, std::uint64_t payload = 0) {
        if (LinkPeer* hub = _hub.Get())
            hub->Send(LinkMessage::Encode(code, payload));
    }
    const std::vector<std::uint64_t>& Received() const { return _received; }

  private:
    void OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod method,
                          double receivedAt) override {
        LinkRecorder::OnNetworkReceive(peer, reader, method, receivedAt);
        const auto& bytes = messages.back().bytes;
        if (bytes.size() == 8)
            _received.push_back(LinkMessage::FromBytes(std::span<const std::uint8_t, 8>(bytes)));
    }
    void OnPeerConnected(LinkPeer& peer) override {
        LinkRecorder::OnPeerConnected(peer);
        _hub = peer;
    }
    void OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo& info) override {
        LinkRecorder::OnPeerDisconnected(peer, info);
        _hub = nullptr;
    }

    const Clock& _clock;
    std::unique_ptr<LinkEndpoint> _endpoint;
    Ref<LinkPeer> _hub;
    std::vector<std::uint64_t> _received;
};

using BareModules = std::vector<std::unique_ptr<BareModule>>;

inline void PumpAll(const BareModules& modules) {
    for (const auto& m : modules)
        m->Pump();
}

// Starts `n` more modules against the hub on `port`; false when one cannot start.
inline bool StartBareModules(BareModules& modules, int n, int port, LinkEndpointFactory& network,
                             const Clock& clock) {
    for (int i = 0; i < n; ++i) {
        modules.push_back(std::make_unique<BareModule>(network, clock));
        if (!modules.back()->Start(port))
            return false;
    }
    return true;
}

// The hub holds `n` peers and every module sees its link.
inline bool AllConnected(const UDPServer& server, const BareModules& modules, int n) {
    bool all = server.clients().Count() == n;
    for (const auto& m : modules)
        all = all && m->Connected();
    return all;
}

// The modules in the order of the hub's peer table: the one the hub numbers k comes k-th.
// A peer without a module here is left out, so the caller checks the count.
inline std::vector<BareModule*> InHubOrder(const UDPServer& server, const BareModules& modules) {
    std::vector<BareModule*> ordered;
    for (int k = 0; k < server.clients().Count(); ++k) {
        int peerPort = server.clients().At(k)->peer->Address().port;
        for (const auto& m : modules) {
            if (m->LocalPort() == peerPort)
                ordered.push_back(m.get());
        }
    }
    return ordered;
}

}  // namespace Brellix::Testing
