#pragma once

#include <span>

#include "platform/engine/Event.h"

#include "link/PeerTable.h"
#include "link/UDPConnection.h"

namespace Brellix {

// The hub's end of the link: answers discovery (however many modules are connected), admits up to
// Config::MaxConnections modules that present the key, and keeps them in `clients`. A module is
// known by its address: tiles find their module with PeerOf, and the events below say when a
// module's link comes and goes (a module that comes back on a new connection before its old one
// timed out is never reported lost).
class UDPServer : public UDPConnection {
  public:
    const PeerTable& clients() const { return _clients; }
    // The module at `address`, connected now; empty when it is not.
    Ref<LinkPeer> PeerOf(const NetAddress& address) const;

    // Whether the link to its port could be opened; when not, the reason to show, in Spanish.
    const std::string& startFailure() const { return _startFailure; }
    void StartConnection() override;

    Event<LinkPeer&> onModuleConnected;
    Event<const NetAddress&> onModuleLost;

    using UDPConnection::SendData;
    // Sends to the connected peers whose id is listed, in table order, each once.
    void SendData(NetCode code, std::uint64_t data, std::span<const int> ids);

  protected:
    void OnConnectionRequest(ConnectionRequest& request) override;
    void OnPeerConnected(LinkPeer& peer) override;
    void OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo& disconnectInfo) override;

  private:
    PeerTable _clients;
    std::string _startFailure;
};

}  // namespace Brellix
