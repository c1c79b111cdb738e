#include "link/UDPClient.h"

#include <array>
#include <cstdio>
#include <string>

#include "link/Config.h"
#include "platform/log/Log.h"
#include "services/Timer.h"

namespace Brellix {

namespace {

// A number of seconds as a person writes it: 3, not 3.000000.
std::string PlainNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

int UDPClient::LocalPort() const {
    return Config::BindPort();
}

void UDPClient::StartConnection() {
    UDPConnection::StartConnection();
    if (!_manager)
        return;
    _manager->SetDiscoveryEnabled(isAutomatic);
    DiscoveryHost();
}

void UDPClient::DiscoveryHost() {
    if (!_manager || !_manager->DiscoveryEnabled())
        return;
    const std::array<std::uint8_t, 1> request{static_cast<std::uint8_t>(NetCode::Request)};
    _manager->SendDiscoveryRequest(request, Config::AppPort());
    Timer::In(static_cast<float>(Config::DiscoveryInterval) / 1000.0f,
              Callback::Of<&UDPClient::DiscoveryHost>(this));
}

void UDPClient::ManualConnect(std::string_view address) {
    if (!_manager)
        return;
    _manager->SetDiscoveryEnabled(false);
    Log::Info("Intentando conectar a: " + std::string(address));
    _manager->Connect(address, Config::AppPort(), Config::KeyConnection());
}

void UDPClient::SendData(NetCode code, std::uint64_t data) {
    if (!_server)
        return;
    const std::array<Ref<LinkPeer>, 1> hub{_server};
    UDPConnection::SendData(code, data, hub);
}

void UDPClient::OnNetworkReceiveUnconnected(const NetAddress& remoteEndPoint, LinkReader& reader,
                                            UnconnectedMessageType messageType) {
    if (messageType != UnconnectedMessageType::DiscoveryResponse)
        return;
    if (_manager->ConnectedPeersCount() > 0)
        return;
    std::uint8_t response = 0;
    if (!reader.TryGetByte(response) || response != static_cast<std::uint8_t>(NetCode::Response))
        return;
    Log::Info("Recibido discovery response. Conectando a: " + remoteEndPoint.ToString());
    _manager->SetDiscoveryEnabled(false);
    _manager->Connect(remoteEndPoint, Config::KeyConnection());
}

void UDPClient::OnPeerConnected(LinkPeer& peer) {
    _server = peer;
    Log::Info("Conectado sastifactoriamente a " + peer.Address().ToString());
    onConnectionStatus.Invoke(true);
}

void UDPClient::OnPeerDisconnected(LinkPeer&, const DisconnectInfo& disconnectInfo) {
    _server = nullptr;
    _manager->SetDiscoveryEnabled(true);
    Log::Info("Desconectado del servidor: " + std::string(ReasonName(disconnectInfo.reason)) +
              ", intentando reconectar en " + PlainNumber(Config::TryTimeoutConnection) +
              " segundos...");
    Timer::In(Config::TryTimeoutConnection, Callback::Of<&UDPClient::DiscoveryHost>(this));
    onConnectionStatus.Invoke(false);
}

void UDPClient::OnNetworkError(const NetAddress&, SocketError socketError) {
    Log::Info("Se produjo un error en la conexion: " + std::string(SocketErrorName(socketError)));
    _server = nullptr;
}

}  // namespace Brellix
