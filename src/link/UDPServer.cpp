#include "link/UDPServer.h"

#include <algorithm>
#include <vector>

#include "link/Config.h"

namespace Brellix {

void UDPServer::Awake() {
    UDPConnection::Awake();
    if (!IsMain())
        return;
    _clients = PeerTable{};
}

void UDPServer::Update() {
    UDPConnection::Update();
}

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

void UDPServer::OnNetworkReceiveUnconnected(const NetAddress& remoteEndPoint, LinkReader& reader,
                                            UnconnectedMessageType messageType) {
    // The discovery answer does not depend on how many modules are connected.
    UDPConnection::OnNetworkReceiveUnconnected(remoteEndPoint, reader, messageType);
}

void UDPServer::OnPeerConnected(LinkPeer& peer) {
    _clients.Add(peer.Id(), Ref<LinkPeer>(peer));
}

void UDPServer::OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo&) {
    _clients.Remove(peer.Id());
}

}  // namespace Brellix
