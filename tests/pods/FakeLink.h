#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkMessage.h"
#include "platform/net/LinkEndpointFactory.h"

namespace Brellix::Testing {

// The hub's end of the bridge's links, in memory: each endpoint the bridge makes connects on its
// next poll, delivers what the test has the hub send, and records what the pod sends.
class FakeLink final : public LinkEndpointFactory {
  public:
    class Endpoint;

    class Peer final : public LinkPeer {
      public:
        explicit Peer(int id) : _id(id) {}
        int Id() const override { return _id; }
        NetAddress Address() const override { return *NetAddress::Parse("127.0.0.1", 7002); }
        bool IsConnected() const override { return connected; }
        std::uint64_t Send(std::span<const std::uint8_t> bytes) override {
            if (!connected || bytes.size() != 8)
                return 0;
            sent.push_back(LinkMessage::FromBytes(bytes.first<8>()));
            return sent.size();
        }
        std::optional<double> SentAt(std::uint64_t) const override { return std::nullopt; }
        int RoundTripTime() const override { return 0; }

        bool connected = false;
        std::vector<std::uint64_t> sent;  // link words

      private:
        int _id;
    };

    class Endpoint final : public LinkEndpoint {
      public:
        Endpoint(FakeLink& link, LinkListener& listener) : _link(link), _listener(listener) {}
        ~Endpoint() override { _link._endpoints[index] = nullptr; }

        void SetUpdateTime(int) override {}
        Status Start(int) override {
            running = true;
            return {};
        }
        void Stop() override {
            running = false;
            stopped = true;
            if (peer)
                peer->connected = false;
        }
        bool IsRunning() const override { return running; }
        int LocalPort() const override { return running ? 40000 + static_cast<int>(index) : 0; }
        void SetDiscoveryEnabled(bool) override {}
        bool DiscoveryEnabled() const override { return false; }
        void SetBroadcastAddress(std::string) override {}
        void SendDiscoveryRequest(std::span<const std::uint8_t>, int) override {}
        void SendDiscoveryResponse(std::span<const std::uint8_t>, const NetAddress&) override {}
        void SendUnconnectedMessage(std::span<const std::uint8_t>, const NetAddress&) override {}
        LinkPeer* Connect(std::string_view, int, std::string_view key) override {
            return Connect(NetAddress{}, key);
        }
        LinkPeer* Connect(const NetAddress&, std::string_view key) override {
            presentedKey = std::string(key);
            peer = std::make_unique<Peer>(static_cast<int>(index) + 1);
            _connecting = true;
            return peer.get();
        }
        int ConnectedPeersCount() const override { return peer && peer->connected ? 1 : 0; }
        double StampResolution() const override { return 0; }
        void Poll(double now) override {
            if (_connecting) {
                _connecting = false;
                peer->connected = true;
                _listener.OnPeerConnected(*peer);
            }
            auto words = std::move(inbox);
            inbox.clear();
            for (std::uint64_t word : words) {
                auto bytes = LinkMessage::ToBytes(word);
                LinkReader reader(bytes);
                _listener.OnNetworkReceive(*peer, reader, DeliveryMethod::ReliableOrdered, now);
            }
        }

        std::size_t index = 0;
        bool running = false;
        bool stopped = false;
        std::string presentedKey;
        std::unique_ptr<Peer> peer;
        std::vector<std::uint64_t> inbox;  // words the hub sends, delivered at the next poll

      private:
        FakeLink& _link;
        LinkListener& _listener;
        bool _connecting = false;
    };

    std::unique_ptr<LinkEndpoint> Make(LinkListener& listener) override {
        auto endpoint = std::make_unique<Endpoint>(*this, listener);
        endpoint->index = _endpoints.size();
        _endpoints.push_back(endpoint.get());
        return endpoint;
    }

    // Endpoints made so far, in order; nullptr once destroyed.
    const std::vector<Endpoint*>& Endpoints() const { return _endpoints; }
    void HubSends(std::size_t endpoint, NetCode code, std::uint64_t payload) {
        _endpoints.at(endpoint)->inbox.push_back(LinkMessage::Pack(code, payload));
    }

  private:
    std::vector<Endpoint*> _endpoints;
};

}  // namespace Brellix::Testing
