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
// A listener overrides what it cares about; the rest is ignored. Who may connect is the one
// question every listener answers itself.
class LinkListener {
  public:
    virtual ~LinkListener() = default;

    virtual void OnConnectionRequest(ConnectionRequest& request) = 0;
    virtual void OnNetworkError(const NetAddress&, SocketError) {}
    virtual void OnNetworkLatencyUpdate(LinkPeer&, int /*latency*/) {}
    // `receivedAt`: when the packet reached the endpoint, on the endpoint's clock, in seconds.
    virtual void OnNetworkReceive(LinkPeer&, LinkReader&, DeliveryMethod, double /*receivedAt*/) {}
    // `Broadcast` is a discovery request.
    virtual void OnNetworkReceiveUnconnected(const NetAddress&, LinkReader&,
                                             UnconnectedMessageType) {}
    virtual void OnPeerConnected(LinkPeer&) {}
    virtual void OnPeerDisconnected(LinkPeer&, const DisconnectInfo&) {}
};

}  // namespace Brellix
