#include "link/UDPConnection.h"

#include <array>
#include <vector>

#include "link/Config.h"
#include "link/LinkMessage.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/log/RateLimitedLog.h"
#include "platform/net/LinkEndpointFactory.h"

namespace Brellix {

UDPConnection::~UDPConnection() = default;

Ref<UDPConnection> UDPConnection::Current() {
    return Engine::Current().Mains().Of<UDPConnection>();
}

UDPConnection& UDPConnection::main() {
    if (UDPConnection* alive = Current().Get())
        return *alive;
    Object& object = Engine::Current().GetScene().CreateRoot("-- UDP CONNECTION --");
    return object.AddComponent<UDPConnection>();
}

void UDPConnection::Awake() {
    if (!Engine::Current().Mains().Claim<UDPConnection>(*this)) {
        // A screen brought its own connection while one is running: the running one stays.
        GetObject().Destroy();
        return;
    }
    GetObject().DontDestroyOnLoad();
    _requestLog = RateLimitedLog(Engine::Current().GetClock(), LogLevel::Info);
    LinkEndpointFactory* endpoints = Engine::Current().Service<LinkEndpointFactory>();
    if (!endpoints) {
        Log::Error("El enlace no tiene red: no se proporcionaron sus puntos de conexión");
        return;
    }
    _manager = endpoints->Make(*this);
    _manager->SetBroadcastAddress(Config::BroadcastAddress());
    _manager->SetUpdateTime(15);
}

void UDPConnection::Start() {
    StartConnection();
}

void UDPConnection::Update() {
    if (_manager)
        _manager->Poll(Engine::Current().GetClock().Now());
}

void UDPConnection::OnDestroy() {
    if (Current().Is(this) && IsMain())
        StopConnection();
}

void UDPConnection::OnApplicationQuit() {
    if (IsMain())
        StopConnection();
}

int UDPConnection::LocalPort() const {
    return Config::AppPort();
}

void UDPConnection::AddListener(NetCode code, const Trackable& owner, PayloadListener listener) {
    _dataEvents[code].AddListener(
        owner, [listener = std::move(listener)](LinkPeer& peer, std::uint64_t payload, double) {
            listener(peer, payload);
        });
}

void UDPConnection::AddTimedListener(NetCode code, const Trackable& owner,
                                     DataReceiveEvent::Listener listener) {
    _dataEvents[code].AddListener(owner, std::move(listener));
}

void UDPConnection::StartConnection() {
    if (!_manager)
        return;
    _manager->SetDiscoveryEnabled(true);
    _startError.reset();
    if (!_manager->IsRunning())  // a second start changes nothing
        if (Status started = _manager->Start(LocalPort()); started.IsError())
            _startError = started.ReleaseError();
    SetEnabled(true);
}

void UDPConnection::StopConnection() {
    SetEnabled(false);
    if (!_manager)
        return;
    _manager->SetDiscoveryEnabled(false);
    _manager->Stop();
}

void UDPConnection::SendData(NetCode code, std::uint64_t data,
                             std::span<const Ref<LinkPeer>> peers) {
    auto bytes = LinkMessage::Encode(code, data);
    for (const Ref<LinkPeer>& peer : peers) {
        if (LinkPeer* p = peer.Get())
            p->Send(bytes);
    }
}

std::uint64_t UDPConnection::SendData(NetCode code, std::uint64_t data, LinkPeer& peer) {
    return peer.Send(LinkMessage::Encode(code, data));
}

void UDPConnection::OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod,
                                     double receivedAt) {
    std::uint64_t word = 0;
    if (!reader.TryGetULong(word))
        return;
    auto it = _dataEvents.find(static_cast<NetCode>(LinkMessage::CodeOf(word)));
    if (it == _dataEvents.end())
        return;
    it->second.Invoke(peer, LinkMessage::PayloadOf(word), receivedAt);
}

void UDPConnection::OnNetworkReceiveUnconnected(const NetAddress& remoteEndPoint,
                                                LinkReader& reader,
                                                UnconnectedMessageType messageType) {
    if (messageType != UnconnectedMessageType::Broadcast)
        return;
    std::uint8_t request = 0;
    if (!reader.TryGetByte(request) || request != static_cast<std::uint8_t>(NetCode::Request))
        return;
    // The request's token (the bytes after its first) goes back, so the remote knows this
    // answers its own request and not anyone's.
    std::vector<std::uint8_t> response{static_cast<std::uint8_t>(NetCode::Response)};
    std::uint8_t byte = 0;
    while (response.size() <= MaxDiscoveryToken && reader.TryGetByte(byte))
        response.push_back(byte);
    _manager->SendDiscoveryResponse(response, remoteEndPoint);
    // Anyone on the network can send requests: at most a line a second.
    _requestLog.Write([&] { return "Request de " + remoteEndPoint.ToString(); });
}

void UDPConnection::OnConnectionRequest(ConnectionRequest&) {}

}  // namespace Brellix
