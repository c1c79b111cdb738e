#pragma once

#include <string_view>

#include "link/UDPConnection.h"
#include "platform/engine/Event.h"

namespace Brellix {

// A remote phone's end of the link: finds a hub by discovery (or connects to a typed address),
// presents the key, keeps the hub's peer and searches again 3 s after losing it.
class UDPClient : public UDPConnection {
  public:
    class ConnectionStatusEvent : public Event<bool> {};

    ConnectionStatusEvent onConnectionStatus;
    bool isAutomatic = true;

    void StartConnection() override;
    // The remote screen passes the text of its address field.
    void ManualConnect(std::string_view address);
    using UDPConnection::SendData;
    // To the hub; nothing when not connected.
    void SendData(NetCode code, std::uint64_t data);
    // One discovery request now, and again every DiscoveryInterval while searching.
    void DiscoveryHost();

    Ref<LinkPeer> Server() const { return _server; }

  protected:
    int LocalPort() const override;
    void OnNetworkError(const NetAddress& endPoint, SocketError socketError) override;
    void OnNetworkReceiveUnconnected(const NetAddress& remoteEndPoint, LinkReader& reader,
                                     UnconnectedMessageType messageType) override;
    void OnPeerConnected(LinkPeer& peer) override;
    void OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo& disconnectInfo) override;

  private:
    Ref<LinkPeer> _server;
};

}  // namespace Brellix
