#pragma once

#include <span>

#include "link/PeerTable.h"
#include "link/UDPConnection.h"

namespace Brellix {

// The hub's end of the link: answers discovery (however many modules are connected), admits up to
// Config::MaxConnections modules that present the key, and keeps them in `clients`, whose order
// gives the module numbers.
class UDPServer : public UDPConnection {
  public:
    const PeerTable& clients() const { return _clients; }

    using UDPConnection::SendData;
    // Sends to the connected peers whose id is listed, in table order, each once.
    void SendData(NetCode code, std::uint64_t data, std::span<const int> ids);

  protected:
    void OnConnectionRequest(ConnectionRequest& request) override;
    void OnPeerConnected(LinkPeer& peer) override;
    void OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo& disconnectInfo) override;

  private:
    PeerTable _clients;
};

}  // namespace Brellix
