#include "link/UDPServer.h"

#include <algorithm>
#include <vector>

#include "link/Config.h"
#include "platform/log/Log.h"

namespace Brellix {

void UDPServer::SendData(NetCode code, std::uint64_t data, std::span<const int> ids) {
    std::vector<Ref<LinkPeer>> peers;
    for (const PeerTable::Entry& entry : _clients) {
        if (std::find(ids.begin(), ids.end(), entry.id) != ids.end())
            peers.push_back(entry.peer);
    }
    UDPConnection::SendData(code, data, peers);
}

Ref<LinkPeer> UDPServer::PeerOf(const NetAddress& address) const {
    const PeerTable::Entry* entry = _clients.FindAddress(address);
    return entry ? entry->peer : Ref<LinkPeer>();
}

void UDPServer::StartConnection() {
    UDPConnection::StartConnection();
    _startFailure = StartError() ? StartError()->message : std::string();
    if (!_startFailure.empty())
        Log::Error(_startFailure);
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
    Log::Info("Módulo conectado desde " + peer.Address().ToString());
    onModuleConnected.Invoke(peer);
}

void UDPServer::OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo&) {
    if (!_clients.Remove(peer.Id()))
        return;  // never admitted: no module was lost
    const NetAddress address = peer.Address();
    if (_clients.FindAddress(address))
        return;
    Log::Warning("Se perdió el módulo de " + address.ToString());
    onModuleLost.Invoke(address);
}

}  // namespace Brellix
