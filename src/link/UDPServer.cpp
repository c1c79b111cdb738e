#include "link/UDPServer.h"

#include <algorithm>
#include <vector>

#include "link/Config.h"

namespace Brellix {

void UDPServer::SendData(NetCode code, std::uint64_t data, std::span<const int> ids) {
    std::vector<Ref<LinkPeer>> peers;
    for (const PeerTable::Entry& entry : _clients) {
        if (std::find(ids.begin(), ids.end(), entry.id) != ids.end())
            peers.push_back(entry.peer);
    }
    UDPConnection::SendData(code, data, peers);
}

void UDPServer::OnConnectionRequest(ConnectionRequest& request) {
    if (_manager->ConnectedPeersCount() > Config::MaxConnections - 1) {
        request.Reject();
        return;
    }
    request.AcceptIfKey(Config::KeyConnection());
}

void UDPServer::OnPeerConnected(LinkPeer& peer) {
    _clients.Add(peer.Id(), Ref<LinkPeer>(peer));
}

void UDPServer::OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo&) {
    _clients.Remove(peer.Id());
}

}  // namespace Brellix
