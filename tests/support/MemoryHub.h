#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "link/Config.h"
#include "link/LinkMessage.h"
#include "link/NetCode.h"
#include "platform/engine/Clock.h"
#include "platform/net/LinkEndpointFactory.h"
#include "support/LinkRecorder.h"

namespace Brellix::Testing {

// The hub the remote's tests talk to, on the in-memory network: it answers discovery, admits up
// to 16 modules that present the key, sends to the first of them, and keeps what they report, as
// the hub does as far as a remote can tell. Polled at the time of `clock`.
class MemoryHub final : public LinkRecorder {
  public:
    struct Received {
        int code;
        std::uint64_t payload;
        bool operator==(const Received& o) const { return code == o.code && payload == o.payload; }
        double at = 0;  // when it reached the hub
    };

    MemoryHub(LinkEndpointFactory& network, const Clock& clock, int port)
        : _network(network), _clock(clock), _port(port) {
        policy = Policy::AcceptKey;
        key = Config::KeyConnection();
        admitAtMost = Config::MaxConnections;
        answerDiscovery = true;
        Start();
    }

    bool running() const { return _endpoint && _endpoint->IsRunning(); }
    // Stops (every module gets the notice) and, with Start, comes back on the same port.
    void Stop() {
        if (_endpoint)
            _endpoint->Stop();
        connected.clear();
    }
    void Start() {
        _endpoint = _network.Make(*this);
        answering = _endpoint.get();
        if (_endpoint->Start(_port)) {
            _endpoint->SetDiscoveryEnabled(true);
            ++_ready;
        }
    }
    // To the module at position 0; nothing when there is none.
    void Send(NetCode code, std::uint64_t payload) {
        std::erase_if(connected, [](const Ref<LinkPeer>& p) { return !p || !p->IsConnected(); });
        if (!connected.empty())
            connected.front()->Send(LinkMessage::Encode(code, payload));
    }
    // Takes in what has arrived.
    void Drain() {
        if (_endpoint)
            _endpoint->Poll(_clock.Now());
    }

    const std::vector<Received>& received() const { return _received; }
    int Count(NetCode code) const {
        int n = 0;
        for (auto& r : _received)
            n += r.code == static_cast<int>(code);
        return n;
    }
    int peers() const { return running() ? _endpoint->ConnectedPeersCount() : 0; }
    int readyCount() const { return _ready; }
    bool WaitUntilReady(int count = 1) const { return _ready >= count; }

  private:
    void OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod method,
                          double receivedAt) override {
        LinkRecorder::OnNetworkReceive(peer, reader, method, receivedAt);
        const auto& bytes = messages.back().bytes;
        if (bytes.size() != 8)
            return;
        std::uint64_t word = LinkMessage::FromBytes(std::span<const std::uint8_t, 8>(bytes));
        auto code = static_cast<NetCode>(LinkMessage::CodeOf(word));
        // What the hub listens to from a module.
        if (code == NetCode::Pairing || code == NetCode::ColorGame || code == NetCode::LetterGame ||
            code == NetCode::NumberGame)
            _received.push_back({static_cast<int>(code), LinkMessage::PayloadOf(word), receivedAt});
    }

    LinkEndpointFactory& _network;
    const Clock& _clock;
    int _port;
    std::unique_ptr<LinkEndpoint> _endpoint;
    std::vector<Received> _received;
    int _ready = 0;
};

}  // namespace Brellix::Testing
