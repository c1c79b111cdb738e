#include "platform/net/EnetEndpoint.h"

#include <enet/enet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/log/Log.h"
#include "platform/net/LinkProtocol.h"

namespace Brellix {

namespace {

namespace P = LinkProtocol;

// Events beyond this wait for the next poll, so a flood cannot hold the frame.
constexpr int MaxEventsPerPoll = 4096;
// Unconnected datagrams kept per poll; the rest of a flood is dropped.
constexpr std::size_t MaxUnconnectedPerPoll = 256;
// Larger packets are refused by ENet itself; the link never needs more than a key.
constexpr std::size_t MaxPacketSize = 1024;
// How long Stop() waits for the peers to acknowledge their disconnect notice.
constexpr std::uint32_t StopDrainMs = 100;
constexpr std::uint32_t LatencyPeriodMs = 1000;

// The endpoint whose host is being serviced on this thread: ENet's intercept hook has no user
// pointer, and a host is only ever serviced from inside one of our calls.
thread_local EnetEndpoint* t_servicing = nullptr;

bool Due(std::uint32_t now, std::uint32_t deadline) {
    return static_cast<std::int32_t>(now - deadline) >= 0;
}

NetAddress FromEnet(const ENetAddress& address) {
    return NetAddress{address.host, address.port};
}

ENetAddress ToEnet(const NetAddress& address) {
    ENetAddress a{};
    a.host = address.host;
    a.port = address.port;
    return a;
}

bool EnetReady() {
    static const bool ready = enet_initialize() == 0;
    return ready;
}

}  // namespace

// The request handed to the listener while it decides.
class EnetEndpoint::Request final : public ConnectionRequest {
  public:
    Request(EnetEndpoint& endpoint, EnetPeer& peer, std::span<const std::uint8_t> key)
        : _endpoint(endpoint), _peer(peer), _key(key) {}

    NetAddress RemoteEndPoint() const override { return _peer.Address(); }
    std::span<const std::uint8_t> Data() const override { return _key; }

    LinkPeer* AcceptIfKey(std::string_view key) override {
        if (_answered)
            return _peer.IsConnected() ? &_peer : nullptr;
        bool match = key.size() == _key.size() &&
                     std::equal(_key.begin(), _key.end(), key.begin(), [](std::uint8_t a, char b) {
                         return a == static_cast<std::uint8_t>(b);
                     });
        if (!match) {
            Reject();
            return nullptr;
        }
        _answered = true;
        _endpoint.Accept(_peer);
        return &_peer;
    }

    void Reject() override {
        if (_answered)
            return;
        _answered = true;
        _endpoint.Disconnect(_peer, P::DisconnectRejected);
    }

    bool Answered() const { return _answered; }

  private:
    EnetEndpoint& _endpoint;
    EnetPeer& _peer;
    std::span<const std::uint8_t> _key;
    bool _answered = false;
};

void EnetEndpoint::HostDeleter::operator()(_ENetHost* host) const {
    enet_host_destroy(host);
}

EnetEndpoint::EnetEndpoint(LinkListener& listener, const Clock& clock)
    : _listener(listener), _clock(clock), _connectTimeout(P::ConnectTimeoutMs) {}

EnetEndpoint::~EnetEndpoint() {
    Stop();
}

bool EnetEndpoint::Start(int port) {
    if (_host || !EnetReady() || port < 0 || port > 65535)
        return false;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(port);
    ENetHost* host = enet_host_create(&address, P::PeerSlots, P::ChannelCount, 0, 0);
    if (!host) {
        Log::Warning("No se pudo abrir el puerto " + std::to_string(port) + " del enlace");
        return false;
    }
    host->intercept = &EnetEndpoint::Intercept;
    host->maximumPacketSize = MaxPacketSize;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_BROADCAST, 1);
    _host.reset(host);
    return true;
}

void EnetEndpoint::Stop() {
    if (!_host || _stopping)
        return;
    _stopping = true;
    for (auto& [raw, peer] : _peers) {
        if (raw && raw->state != ENET_PEER_STATE_DISCONNECTED)
            enet_peer_disconnect(raw, P::DisconnectStopped);
    }
    enet_host_flush(_host.get());
    // Give the notices a moment to be acknowledged; whatever arrives meanwhile is not reported.
    std::uint32_t start = enet_time_get();
    while (enet_time_get() - start < StopDrainMs) {
        bool waiting = std::any_of(_peers.begin(), _peers.end(), [](const auto& entry) {
            return entry.first->state != ENET_PEER_STATE_DISCONNECTED &&
                   entry.first->state != ENET_PEER_STATE_ZOMBIE;
        });
        if (!waiting)
            break;
        ENetEvent event;
        if (ServiceOnce(event, 5) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    _host.reset();
    for (auto& [raw, peer] : _peers)
        Bury(std::move(peer));
    _peers.clear();
    for (auto& failure : _failures)
        Bury(std::move(failure.peer));
    _failures.clear();
    _unconnected.clear();
    _socketErrors.clear();
    _stopping = false;
}

void EnetEndpoint::Bury(std::unique_ptr<EnetPeer> peer) {
    if (!peer)
        return;
    peer->Retire();
    if (_polling > 0)
        _released.push_back(std::move(peer));
}

int EnetEndpoint::LocalPort() const {
    return _host ? _host->address.port : 0;
}

int EnetEndpoint::ConnectedPeersCount() const {
    return static_cast<int>(std::count_if(_peers.begin(), _peers.end(), [](const auto& entry) {
        return entry.second->IsConnected();
    }));
}

// --- sending outside connections ---

void EnetEndpoint::SendRaw(std::uint8_t kind, std::span<const std::uint8_t> data,
                           const NetAddress& to) {
    if (!_host)
        return;
    std::vector<std::uint8_t> datagram(P::UnconnectedPrefix.begin(), P::UnconnectedPrefix.end());
    datagram.push_back(kind);
    datagram.insert(datagram.end(), data.begin(), data.end());
    ENetBuffer buffer;
    buffer.data = datagram.data();
    buffer.dataLength = datagram.size();
    ENetAddress address = ToEnet(to);
    if (enet_socket_send(_host->socket, &address, &buffer, 1) < 0)
        NoteSocketError(errno);
}

void EnetEndpoint::SendDiscoveryRequest(std::span<const std::uint8_t> data, int port) {
    if (!_host)
        return;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, _broadcastAddress.c_str()) != 0 &&
        enet_address_set_host(&address, _broadcastAddress.c_str()) != 0) {
        _dropLog.Warn([&] { return "Direccion de difusion no valida: " + _broadcastAddress; });
        return;
    }
    address.port = static_cast<enet_uint16>(port);
    SendRaw(P::KindDiscoveryRequest, data, FromEnet(address));
}

void EnetEndpoint::SendDiscoveryResponse(std::span<const std::uint8_t> data,
                                         const NetAddress& remote) {
    SendRaw(P::KindDiscoveryResponse, data, remote);
}

void EnetEndpoint::SendUnconnectedMessage(std::span<const std::uint8_t> data,
                                          const NetAddress& remote) {
    SendRaw(P::KindBasic, data, remote);
}

void EnetEndpoint::NoteSocketError(int error) {
    _dropLog.Warn(
        [&] { return "Error de socket en el enlace: " + std::string(std::strerror(error)); });
    _socketErrors.push_back(SocketErrorFromErrno(error));
}

// --- connecting ---

LinkPeer* EnetEndpoint::Connect(std::string_view host, int port, std::string_view key) {
    if (!_host)
        return nullptr;
    if (auto parsed = NetAddress::Parse(host, port))
        return Connect(*parsed, key);
    ENetAddress address{};
    std::string name(host);
    if (port >= 0 && port <= 65535 && enet_address_set_host(&address, name.c_str()) == 0) {
        address.port = static_cast<enet_uint16>(port);
        return Connect(FromEnet(address), key);
    }
    auto failed = std::make_unique<EnetPeer>(nullptr, _clock, _nextPeerId++,
                                             NetAddress{0, static_cast<std::uint16_t>(port)},
                                             EnetPeer::Side::Outgoing);
    _failures.push_back({std::move(failed), DisconnectReason::UnknownHost});
    return nullptr;
}

LinkPeer* EnetEndpoint::Connect(const NetAddress& address, std::string_view key) {
    if (!_host)
        return nullptr;
    for (auto& [raw, peer] : _peers) {
        if (peer->Address() == address && peer->GetState() != EnetPeer::State::Closing)
            return peer.get();
    }
    ENetAddress target = ToEnet(address);
    ENetPeer* raw = enet_host_connect(_host.get(), &target, P::ChannelCount, P::ConnectData);
    auto peer =
        std::make_unique<EnetPeer>(raw, _clock, _nextPeerId++, address, EnetPeer::Side::Outgoing);
    if (!raw) {
        _failures.push_back({std::move(peer), DisconnectReason::ConnectionFailed});
        return nullptr;
    }
    peer->key = std::string(key);
    peer->deadline = enet_time_get() + _connectTimeout;
    EnetPeer* result = peer.get();
    _peers[raw] = std::move(peer);
    enet_host_flush(_host.get());
    return result;
}

// --- the poll ---

int EnetEndpoint::ServiceOnce(_ENetEvent& event, std::uint32_t timeout) {
    EnetEndpoint* previous = std::exchange(t_servicing, this);
    int result = enet_host_service(_host.get(), &event, timeout);
    t_servicing = previous;
    if (result < 0)
        NoteSocketError(errno);
    return result;
}

void EnetEndpoint::Poll(double now) {
    if (!_host)
        return;
    _pollGap = _lastPoll < 0 ? 0 : now - _lastPoll;
    _lastPoll = now;
    ++_polling;
    DeliverFailures();
    for (int i = 0; _host && i < MaxEventsPerPoll; ++i) {
        ENetEvent event;
        int result = ServiceOnce(event, 0);
        DeliverUnconnected();
        if (result <= 0 || !_host) {
            if (result > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            break;
        }
        Dispatch(event);
    }
    if (_host)
        CheckTimers();
    if (_host)
        DeliverNetworkError();
    if (--_polling == 0)
        _released.clear();
}

void EnetEndpoint::Dispatch(_ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            OnEnetConnect(event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            OnEnetDisconnect(event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            ENetPacket* packet = event.packet;
            bool reliable = (packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
            OnEnetReceive(event.peer, event.channelID, packet->data, packet->dataLength, reliable);
            enet_packet_destroy(packet);
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

EnetPeer* EnetEndpoint::Find(_ENetPeer* raw) const {
    auto it = _peers.find(raw);
    return it == _peers.end() ? nullptr : it->second.get();
}

std::unique_ptr<EnetPeer> EnetEndpoint::Take(_ENetPeer* raw) {
    auto it = _peers.find(raw);
    if (it == _peers.end())
        return nullptr;
    auto peer = std::move(it->second);
    _peers.erase(it);
    return peer;
}

void EnetEndpoint::OnEnetConnect(_ENetPeer* raw, std::uint32_t data) {
    if (EnetPeer* peer = Find(raw)) {
        // Our own request got through ENet: now present the key.
        if (peer->GetSide() != EnetPeer::Side::Outgoing ||
            peer->GetState() != EnetPeer::State::Connecting)
            return;
        ENetPacket* packet =
            enet_packet_create(peer->key.data(), peer->key.size(), ENET_PACKET_FLAG_RELIABLE);
        if (packet && enet_peer_send(raw, P::ControlChannel, packet) != 0)
            enet_packet_destroy(packet);
        enet_host_flush(_host.get());
        peer->SetState(EnetPeer::State::AwaitingAnswer);
        return;
    }
    auto peer = std::make_unique<EnetPeer>(raw, _clock, _nextPeerId++, FromEnet(raw->address),
                                           EnetPeer::Side::Incoming);
    peer->deadline = enet_time_get() + P::RequestExpiryMs;
    EnetPeer& incoming = *peer;
    _peers[raw] = std::move(peer);
    if (data != P::ConnectData) {
        _dropLog.Warn([&] {
            return "Conexion de otro protocolo rechazada: " + incoming.Address().ToString();
        });
        Disconnect(incoming, P::DisconnectFailed);
    }
}

void EnetEndpoint::OnEnetDisconnect(_ENetPeer* raw, std::uint32_t data) {
    // Out of the table first: ENet has freed the slot, and a listener may connect again at once.
    std::unique_ptr<EnetPeer> peer = Take(raw);
    if (!peer)
        return;
    EnetPeer::State state = peer->GetState();
    bool report =
        state == EnetPeer::State::Connected ||
        (peer->GetSide() == EnetPeer::Side::Outgoing && state != EnetPeer::State::Closing);
    if (report) {
        DisconnectInfo info;
        info.additionalData = data;
        if (state == EnetPeer::State::Connected) {
            info.reason =
                data == 0 ? DisconnectReason::Timeout : DisconnectReason::RemoteConnectionClose;
        } else if (data == P::DisconnectRejected) {
            info.reason = DisconnectReason::ConnectionRejected;
        } else if (data == P::DisconnectStopped) {
            info.reason = DisconnectReason::RemoteConnectionClose;
        } else {
            info.reason = DisconnectReason::ConnectionFailed;
        }
        peer->SetState(EnetPeer::State::Closing);
        _listener.OnPeerDisconnected(*peer, info);
    }
    Bury(std::move(peer));
}

void EnetEndpoint::OnEnetReceive(_ENetPeer* raw, std::uint8_t channel, const std::uint8_t* bytes,
                                 std::size_t size, bool reliable) {
    EnetPeer* peer = Find(raw);
    if (!peer)
        return;
    std::span<const std::uint8_t> data(bytes, size);
    if (channel == P::ControlChannel) {
        if (peer->GetState() == EnetPeer::State::AwaitingKey) {
            OnKey(*peer, data);
        } else if (peer->GetState() == EnetPeer::State::AwaitingAnswer && size == 1 &&
                   bytes[0] == P::AcceptByte) {
            OnAccepted(*peer);
        } else {
            _dropLog.Warn(
                [&] { return "Paquete de control descartado de " + peer->Address().ToString(); });
        }
        return;
    }
    if (channel != P::MessageChannel || !peer->IsConnected() || !reliable ||
        size != P::MessageSize) {
        _dropLog.Warn([&] {
            return "Mensaje descartado de " + peer->Address().ToString() + " (" +
                   std::to_string(size) + " bytes)";
        });
        return;
    }
    LinkReader reader(data);
    _listener.OnNetworkReceive(*peer, reader, DeliveryMethod::ReliableOrdered, _clock.Now());
}

void EnetEndpoint::OnKey(EnetPeer& peer, std::span<const std::uint8_t> key) {
    if (key.size() > P::MaxKeySize) {
        Disconnect(peer, P::DisconnectRejected);
        return;
    }
    peer.SetState(EnetPeer::State::AwaitingDecision);
    std::vector<std::uint8_t> copy(key.begin(), key.end());
    Request request(*this, peer, copy);
    _listener.OnConnectionRequest(request);
    if (!_host || !request.Answered())
        return;  // unanswered: it expires at its deadline
    if (peer.IsConnected())
        _listener.OnPeerConnected(peer);
}

void EnetEndpoint::Accept(EnetPeer& peer) {
    if (peer.GetState() != EnetPeer::State::AwaitingDecision || !_host)
        return;
    peer.SetState(EnetPeer::State::Connected);
    peer.nextLatencyReport = enet_time_get() + LatencyPeriodMs;
    std::uint8_t accept = P::AcceptByte;
    ENetPacket* packet = enet_packet_create(&accept, 1, ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer.Raw(), P::ControlChannel, packet) != 0)
        enet_packet_destroy(packet);
    enet_host_flush(_host.get());
}

void EnetEndpoint::OnAccepted(EnetPeer& peer) {
    peer.SetState(EnetPeer::State::Connected);
    peer.nextLatencyReport = enet_time_get() + LatencyPeriodMs;
    _listener.OnPeerConnected(peer);
}

void EnetEndpoint::Disconnect(EnetPeer& peer, std::uint32_t code) {
    if (!_host || !peer.Raw())
        return;
    peer.SetState(EnetPeer::State::Closing);
    enet_peer_disconnect(peer.Raw(), code);
    enet_host_flush(_host.get());
}

void EnetEndpoint::CheckTimers() {
    const std::uint32_t now = enet_time_get();
    // Most polls find nothing due, and then nothing is allocated. The due peers are held by Ref:
    // a listener may connect, stop or poll again from inside the callbacks below.
    std::vector<Ref<EnetPeer>> due;
    for (auto& [raw, peer] : _peers) {
        if ((peer->Pending() && Due(now, peer->deadline)) ||
            (peer->IsConnected() && Due(now, peer->nextLatencyReport)))
            due.emplace_back(peer.get());
    }
    for (const Ref<EnetPeer>& ref : due) {
        EnetPeer* peer = ref.Get();
        if (!peer)
            continue;
        if (peer->Pending() && Due(now, peer->deadline))
            Expire(*peer);
        else if (peer->IsConnected() && Due(now, peer->nextLatencyReport))
            ReportLatency(*peer, now);
        if (!_host)
            return;
    }
}

void EnetEndpoint::Expire(EnetPeer& peer) {
    if (peer.GetSide() == EnetPeer::Side::Incoming) {
        Disconnect(peer, P::DisconnectFailed);
        return;
    }
    // Our own attempt got no answer in time.
    std::unique_ptr<EnetPeer> failed = Take(peer.Raw());
    failed->SetState(EnetPeer::State::Closing);
    enet_peer_disconnect_now(failed->Raw(), P::DisconnectFailed);
    DisconnectInfo info;
    info.reason = DisconnectReason::ConnectionFailed;
    _listener.OnPeerDisconnected(*failed, info);
    Bury(std::move(failed));
}

void EnetEndpoint::ReportLatency(EnetPeer& peer, std::uint32_t now) {
    peer.nextLatencyReport = now + LatencyPeriodMs;
    _listener.OnNetworkLatencyUpdate(peer, peer.RoundTripTime());
}

void EnetEndpoint::DeliverFailures() {
    auto failures = std::exchange(_failures, {});
    for (auto& failure : failures) {
        DisconnectInfo info;
        info.reason = failure.reason;
        _listener.OnPeerDisconnected(*failure.peer, info);
        Bury(std::move(failure.peer));
        if (!_host)
            return;
    }
}

void EnetEndpoint::DeliverNetworkError() {
    if (_socketErrors.empty())
        return;
    SocketError error = _socketErrors.back();
    _socketErrors.clear();
    // At most one report a second: a broken network must not flood the listener either.
    if (!_errorReports.Due())
        return;
    _listener.OnNetworkError(FromEnet(_host->address), error);
}

void EnetEndpoint::DeliverUnconnected() {
    auto messages = std::exchange(_unconnected, {});
    for (auto& message : messages) {
        LinkReader reader(message.data);
        _listener.OnNetworkReceiveUnconnected(message.from, reader,
                                              static_cast<UnconnectedMessageType>(message.kind));
        if (!_host)
            return;
    }
}

// --- datagrams that are not ENet's ---

int EnetEndpoint::Intercept(_ENetHost* host, _ENetEvent*) {
    EnetEndpoint* self = t_servicing;
    if (!self || self->_host.get() != host)
        return 0;
    return self->OnRawDatagram();
}

int EnetEndpoint::OnRawDatagram() {
    const std::uint8_t* data = _host->receivedData;
    std::size_t size = _host->receivedDataLength;
    if (size < P::UnconnectedPrefix.size() ||
        !std::equal(P::UnconnectedPrefix.begin(), P::UnconnectedPrefix.end(), data))
        return 0;  // ENet's own, or noise that ENet will discard
    NetAddress from = FromEnet(_host->receivedAddress);
    if (_stopping)
        return 1;
    std::size_t header = P::UnconnectedPrefix.size() + 1;
    if (size <= header || size - header > P::MaxUnconnectedData) {
        _dropLog.Warn([&] {
            return "Datagrama sin conexion descartado de " + from.ToString() + " (" +
                   std::to_string(size) + " bytes)";
        });
        return 1;
    }
    std::uint8_t kind = data[P::UnconnectedPrefix.size()];
    if (kind > P::KindDiscoveryResponse) {
        _dropLog.Warn(
            [&] { return "Datagrama de tipo desconocido descartado de " + from.ToString(); });
        return 1;
    }
    if (kind == P::KindDiscoveryRequest && !_discoveryEnabled)
        return 1;
    if (_unconnected.size() >= MaxUnconnectedPerPoll) {
        _dropLog.Warn([&] {
            return "Demasiados datagramas sin conexion; descartado el de " + from.ToString();
        });
        return 1;
    }
    _unconnected.push_back({from, kind, std::vector<std::uint8_t>(data + header, data + size)});
    return 1;
}

}  // namespace Brellix
