#pragma once

#include "platform/net/ConnectionRequest.h"
#include "platform/net/DisconnectInfo.h"
#include "platform/net/LinkPeer.h"
#include "platform/net/LinkReader.h"
#include "platform/net/NetAddress.h"
#include "platform/net/SocketError.h"

namespace Brellix {

enum class DeliveryMethod { ReliableOrdered };

enum class UnconnectedMessageType { Basic = 0, Broadcast = 1, DiscoveryResponse = 2 };

// What an endpoint reports. Every call happens inside LinkEndpoint::Poll(), on the polling thread.
class LinkListener {
  public:
    virtual ~LinkListener() = default;

    virtual void OnConnectionRequest(ConnectionRequest& request) = 0;
    virtual void OnNetworkError(const NetAddress& endPoint, SocketError socketError) = 0;
    virtual void OnNetworkLatencyUpdate(LinkPeer& peer, int latency) = 0;
    // `receivedAt`: when the packet reached the endpoint, on the endpoint's clock, in seconds.
    virtual void OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod method,
                                  double receivedAt) = 0;
    // `Broadcast` is a discovery request.
    virtual void OnNetworkReceiveUnconnected(const NetAddress& remoteEndPoint, LinkReader& reader,
                                             UnconnectedMessageType messageType) = 0;
    virtual void OnPeerConnected(LinkPeer& peer) = 0;
    virtual void OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo& disconnectInfo) = 0;
};

}  // namespace Brellix
