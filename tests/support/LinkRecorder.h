#pragma once

#include <string>
#include <vector>

#include "platform/net/LinkEndpoint.h"
#include "platform/net/LinkListener.h"

namespace Brellix::Testing {

// A listener that records everything an endpoint reports, with simple policies for requests and
// discovery. It stands in for a module or a hub wherever the other end is under test; `endpoint`
// is the endpoint it answers discovery on.
class LinkRecorder : public LinkListener {
  public:
    // Keeps the peer's id instead of the peer, so the record does not depend on the peer's
    // lifetime.
    struct Disconnect {
        int peerId;
        DisconnectInfo info;
    };
    struct Message {
        int peerId;
        std::vector<std::uint8_t> bytes;
        double receivedAt = 0;
    };
    struct Unconnected {
        NetAddress from;
        UnconnectedMessageType type;
        std::vector<std::uint8_t> bytes;
    };
    // Under Ignore a request is recorded but neither accepted nor rejected here, unless the limit
    // applies.
    enum class Policy { Ignore, AcceptKey, RejectAll };

    Policy policy = Policy::Ignore;
    std::string key;
    int admitAtMost = 1 << 30;  // connected peers beyond which a request is rejected, as a hub does
    bool answerDiscovery = false;
    bool echoToken = true;  // false: answers in the original one-byte form, as older hubs do
    // Not owned. While it is null, neither the limit on peers nor the discovery answer takes
    // effect.
    LinkEndpoint* answering = nullptr;

    // A disconnect does not remove its entry, so a user has to check that a peer is still
    // connected before sending.
    std::vector<Ref<LinkPeer>> connected;
    std::vector<Disconnect> disconnects;
    std::vector<Message> messages;
    std::vector<Unconnected> unconnected;
    std::vector<std::string> requests;
    std::vector<SocketError> errors;

    int EventCount() const {
        // Socket errors are not part of the sum.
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
        if (answering && answering->ConnectedPeersCount() >= admitAtMost)
            request.Reject();
        else if (policy == Policy::AcceptKey)
            request.AcceptIfKey(key);
        else if (policy == Policy::RejectAll)
            request.Reject();
    }
    void OnNetworkError(const NetAddress&, SocketError error) override { errors.push_back(error); }
    void OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod,
                          double receivedAt) override {
        messages.push_back({peer.Id(), Bytes(reader), receivedAt});
    }
    void OnNetworkReceiveUnconnected(const NetAddress& from, LinkReader& reader,
                                     UnconnectedMessageType type) override {
        std::vector<std::uint8_t> bytes = Bytes(reader);
        unconnected.push_back({from, type, bytes});
        if (answerDiscovery && answering && type == UnconnectedMessageType::Broadcast &&
            !bytes.empty() && bytes[0] == 1) {
            // A hub echoes the request's token.
            std::vector<std::uint8_t> response = echoToken ? bytes : std::vector<std::uint8_t>{2};
            response[0] = 2;
            answering->SendDiscoveryResponse(response, from);
        }
    }
    void OnPeerConnected(LinkPeer& peer) override { connected.emplace_back(peer); }
    void OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo& info) override {
        disconnects.push_back({peer.Id(), info});
    }

  private:
    static std::vector<std::uint8_t> Bytes(LinkReader& reader) {
        std::vector<std::uint8_t> bytes;
        std::uint8_t b;
        while (reader.TryGetByte(b))
            bytes.push_back(b);
        return bytes;
    }
};

}  // namespace Brellix::Testing
