#include "platform/net/EnetEndpoint.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/log/Log.h"
#include "platform/net/EnetHostThread.h"
#include "platform/net/LinkProtocol.h"

namespace Brellix {

namespace {

namespace P = LinkProtocol;

// Events beyond this wait for the next poll, so a flood cannot hold the frame.
constexpr std::size_t MaxEventsPerPoll = 4096;
constexpr double LatencyPeriod = 1.0;
constexpr double RequestExpiry = P::RequestExpiryMs / 1000.0;

}  // namespace

EnetEndpoint::EnetEndpoint(LinkListener& listener, const Clock& clock)
    : _listener(listener), _clock(clock), _connectTimeout(P::ConnectTimeoutMs / 1000.0) {}

EnetEndpoint::~EnetEndpoint() {
    Stop();
}

Status EnetEndpoint::Start(int port) {
    if (_host)
        return Error{"El enlace ya está abierto en el puerto " + std::to_string(LocalPort())};
    _host = TRY(EnetHostThread::Open(port, _clock));
    _host->SetDiscoveryEnabled(_discoveryEnabled);
    _host->SetAdmissionLimits(_limits);
    _host->SetPingInterval(_pingInterval);
    return {};
}

void EnetEndpoint::Stop() {
    if (!_host)
        return;
    // The thread tells every peer, connected or pending, and waits briefly for them to hear it.
    _host->Close(P::DisconnectStopped);
    _host.reset();
    for (auto& [id, peer] : _peers)
        Bury(std::move(peer));
    _peers.clear();
    for (auto& failure : _failures)
        Bury(std::move(failure));
    _failures.clear();
    _socketErrors.clear();
}

void EnetEndpoint::SetDiscoveryEnabled(bool enabled) {
    _discoveryEnabled = enabled;
    if (_host)
        _host->SetDiscoveryEnabled(enabled);
}

void EnetEndpoint::SetAdmissionLimits(AdmissionLimits limits) {
    _limits = limits;
    if (_host)
        _host->SetAdmissionLimits(limits);
}

void EnetEndpoint::SetPingInterval(std::uint32_t milliseconds) {
    _pingInterval = milliseconds;
    if (_host)
        _host->SetPingInterval(milliseconds);
}

int EnetEndpoint::LocalPort() const {
    return _host ? _host->LocalPort() : 0;
}

double EnetEndpoint::StampResolution() const {
    return _host ? _host->StampResolution() : 0;
}

int EnetEndpoint::SocketDescriptor() const {
    return _host ? _host->SocketDescriptor() : -1;
}

void EnetEndpoint::Bury(std::unique_ptr<EnetPeer> peer) {
    if (!peer)
        return;
    peer->Retire();
    if (_polling > 0)
        _released.push_back(std::move(peer));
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
    _host->SendDatagram(to, datagram);
}

void EnetEndpoint::SendDiscoveryRequest(std::span<const std::uint8_t> data, int port) {
    if (!_host)
        return;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, _broadcastAddress.c_str()) != 0 &&
        enet_address_set_host(&address, _broadcastAddress.c_str()) != 0) {
        _dropLog.Warn([&] { return "Dirección de difusión no válida: " + _broadcastAddress; });
        return;
    }
    SendRaw(P::KindDiscoveryRequest, data,
            NetAddress{address.host, static_cast<std::uint16_t>(port)});
}

void EnetEndpoint::SendDiscoveryResponse(std::span<const std::uint8_t> data,
                                         const NetAddress& remote) {
    SendRaw(P::KindDiscoveryResponse, data, remote);
}

void EnetEndpoint::SendUnconnectedMessage(std::span<const std::uint8_t> data,
                                          const NetAddress& remote) {
    SendRaw(P::KindBasic, data, remote);
}

// --- connecting ---

LinkPeer* EnetEndpoint::Connect(std::string_view host, int port, std::string_view key) {
    if (!_host)
        return nullptr;
    if (auto parsed = NetAddress::Parse(host, port))
        return Connect(*parsed, key);
    ENetAddress address{};
    std::string name(host);
    if (port >= 0 && port <= 65535 && enet_address_set_host(&address, name.c_str()) == 0)
        return Connect(NetAddress{address.host, static_cast<std::uint16_t>(port)}, key);
    _failures.push_back(std::make_unique<EnetPeer>(nullptr, _host->NewConnection(),
                                                   NetAddress{0, static_cast<std::uint16_t>(port)},
                                                   EnetPeer::Side::Outgoing, nullptr));
    return nullptr;
}

LinkPeer* EnetEndpoint::Connect(const NetAddress& address, std::string_view key) {
    if (!_host)
        return nullptr;
    for (auto& [id, peer] : _peers) {
        if (peer->Address() == address && peer->GetState() != EnetPeer::State::Closing)
            return peer.get();
    }
    const int connection = _host->NewConnection();
    auto telemetry = std::make_shared<PeerTelemetry>();
    auto peer = std::make_unique<EnetPeer>(_host.get(), connection, address,
                                           EnetPeer::Side::Outgoing, telemetry);
    peer->deadline = _clock.Now() + _connectTimeout;
    _host->Connect(connection, address, std::string(key), std::move(telemetry));
    EnetPeer* result = peer.get();
    _peers[connection] = std::move(peer);
    return result;
}

// --- the poll ---

void EnetEndpoint::Poll(double) {
    if (!_host)
        return;
    // Deadlines run on the endpoint's own clock, the one its stamps come from: a caller may poll
    // with another (a frame time).
    const double now = _clock.Now();
    ++_polling;
    DeliverFailures();
    if (_host) {
        _host->ServiceNow();
        auto events = _host->Take(MaxEventsPerPoll);
        for (HostEvent& event : events) {
            Dispatch(event, now);
            if (!_host)
                break;
        }
    }
    if (_host)
        CheckTimers(now);
    if (_host)
        DeliverNetworkError();
    if (_host)
        WriteHostWarnings();
    if (--_polling == 0)
        _released.clear();
}

void EnetEndpoint::Dispatch(HostEvent& event, double now) {
    switch (event.type) {
        case HostEvent::Type::Connected:
            OnConnected(event, now);
            return;
        case HostEvent::Type::Disconnected:
            OnDisconnected(event);
            return;
        case HostEvent::Type::Received:
            OnReceived(event);
            return;
        case HostEvent::Type::Unconnected: {
            LinkReader reader(event.bytes);
            _listener.OnNetworkReceiveUnconnected(event.address, reader,
                                                  static_cast<UnconnectedMessageType>(event.data));
            return;
        }
        case HostEvent::Type::SocketError:
            _dropLog.Warn([&] {
                return "Error de socket en el enlace: " +
                       std::string(std::strerror(static_cast<int>(event.data)));
            });
            _socketErrors.push_back(SocketErrorFromErrno(static_cast<int>(event.data)));
            return;
    }
}

EnetPeer* EnetEndpoint::Find(int connection) const {
    auto it = _peers.find(connection);
    return it == _peers.end() ? nullptr : it->second.get();
}

std::unique_ptr<EnetPeer> EnetEndpoint::Take(int connection) {
    auto it = _peers.find(connection);
    if (it == _peers.end())
        return nullptr;
    auto peer = std::move(it->second);
    _peers.erase(it);
    return peer;
}

void EnetEndpoint::OnConnected(HostEvent& event, double now) {
    if (!event.incoming) {
        if (EnetPeer* peer = Find(event.connection))
            Apply(*peer, HandshakeEvent::EnetConnected);
        return;
    }
    auto peer = std::make_unique<EnetPeer>(_host.get(), event.connection, event.address,
                                           EnetPeer::Side::Incoming, std::move(event.telemetry));
    // The request's time runs from the moment ENet connected, not from this poll.
    peer->deadline = std::min(now, event.at) + RequestExpiry;
    EnetPeer& incoming = *peer;
    _peers[event.connection] = std::move(peer);
    if (event.data != P::ConnectData) {
        _dropLog.Warn([&] {
            return "Conexión de otro protocolo rechazada: " + incoming.Address().ToString();
        });
        Apply(incoming, HandshakeEvent::ForeignConnected);
        return;
    }
    Apply(incoming, HandshakeEvent::EnetConnected);
}

void EnetEndpoint::OnDisconnected(const HostEvent& event) {
    // Out of the table first: a listener may connect again at once.
    std::unique_ptr<EnetPeer> peer = Take(event.connection);
    if (!peer)
        return;
    auto reason = PeerHandshake::Report(peer->GetSide(), peer->GetState(), event.data);
    if (reason) {
        DisconnectInfo info;
        info.reason = *reason;
        info.additionalData = event.data;
        peer->SetState(EnetPeer::State::Closing);
        _listener.OnPeerDisconnected(*peer, info);
    }
    Bury(std::move(peer));
}

void EnetEndpoint::OnReceived(const HostEvent& event) {
    EnetPeer* peer = Find(event.connection);
    if (!peer)
        return;
    std::span<const std::uint8_t> data(event.bytes);
    if (event.channel == P::ControlChannel) {
        Apply(*peer, PeerHandshake::ControlEvent(peer->GetSide(), data), data);
        return;
    }
    // A link message is its first 8 bytes: firmware may pad its packets.
    if (event.channel != P::MessageChannel || !peer->IsConnected() || !event.reliable ||
        data.size() < P::MessageSize) {
        _dropLog.Warn([&] {
            return "Mensaje descartado de " + peer->Address().ToString() + " (" +
                   std::to_string(data.size()) + " bytes)";
        });
        return;
    }
    LinkReader reader(data.first(P::MessageSize));
    _listener.OnNetworkReceive(*peer, reader, DeliveryMethod::ReliableOrdered, event.at);
}

void EnetEndpoint::Apply(EnetPeer& peer, HandshakeEvent event,
                         std::span<const std::uint8_t> bytes) {
    using Action = PeerHandshake::Action;
    if (!_host)
        return;  // stopped from inside a listener call
    const PeerHandshake::Step step = PeerHandshake::Next(peer.GetSide(), peer.GetState(), event);
    peer.SetState(step.next);
    switch (step.action) {
        case Action::None:
            return;
        case Action::AskListener:
            AskListener(peer, bytes);
            return;
        case Action::SendAccept: {
            const std::uint8_t accept[] = {P::AcceptByte};
            _host->Send(peer.Id(), P::ControlChannel, accept, 0);
            peer.nextLatencyReport = _clock.Now() + LatencyPeriod;
            return;  // the connection is reported once the listener's call is over
        }
        case Action::ReportConnected:
            peer.nextLatencyReport = _clock.Now() + LatencyPeriod;
            _listener.OnPeerConnected(peer);
            return;
        case Action::Disconnect:
            _host->Disconnect(peer.Id(), step.code);
            return;
        case Action::GiveUp: {
            std::unique_ptr<EnetPeer> failed = Take(peer.Id());
            if (!failed)
                return;
            _host->Drop(failed->Id(), P::DisconnectFailed);
            DisconnectInfo info;
            info.reason = DisconnectReason::ConnectionFailed;
            _listener.OnPeerDisconnected(*failed, info);
            Bury(std::move(failed));
            return;
        }
        case Action::DropPacket:
            _dropLog.Warn(
                [&] { return "Paquete de control descartado de " + peer.Address().ToString(); });
            return;
    }
}

void EnetEndpoint::AskListener(EnetPeer& peer, std::span<const std::uint8_t> key) {
    std::vector<std::uint8_t> copy(key.begin(), key.end());
    Ref<EnetPeer> asked(peer);
    ConnectionRequest request(peer, copy,
                              {[&] { Apply(peer, HandshakeEvent::ListenerAccepted); },
                               [&] { Apply(peer, HandshakeEvent::ListenerRejected); }});
    _listener.OnConnectionRequest(request);
    if (!_host || !asked || !request.Answered())
        return;  // unanswered: it expires at its deadline
    if (peer.IsConnected())
        _listener.OnPeerConnected(peer);
}

void EnetEndpoint::CheckTimers(double now) {
    // Most polls find nothing due, and then nothing is allocated. The due peers are held by Ref:
    // a listener may connect, stop or poll again from inside the callbacks below.
    std::vector<Ref<EnetPeer>> due;
    for (auto& [id, peer] : _peers) {
        if ((PeerHandshake::Pending(peer->GetState()) && now >= peer->deadline) ||
            (peer->IsConnected() && now >= peer->nextLatencyReport))
            due.emplace_back(peer.get());
    }
    for (const Ref<EnetPeer>& ref : due) {
        EnetPeer* peer = ref.Get();
        if (!peer)
            continue;
        if (PeerHandshake::Pending(peer->GetState()) && now >= peer->deadline) {
            Apply(*peer, HandshakeEvent::DeadlinePassed);
        } else if (peer->IsConnected() && now >= peer->nextLatencyReport) {
            peer->nextLatencyReport = now + LatencyPeriod;
            _listener.OnNetworkLatencyUpdate(*peer, peer->RoundTripTime());
        }
        if (!_host)
            return;
    }
}

void EnetEndpoint::DeliverFailures() {
    auto failures = std::exchange(_failures, {});
    for (auto& failure : failures) {
        DisconnectInfo info;
        info.reason = DisconnectReason::UnknownHost;
        _listener.OnPeerDisconnected(*failure, info);
        Bury(std::move(failure));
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
    _listener.OnNetworkError(NetAddress{0, static_cast<std::uint16_t>(LocalPort())}, error);
}

void EnetEndpoint::WriteHostWarnings() {
    if (auto warning = _host->TakeWarning())
        _dropLog.Warn(warning->line, warning->heldBack);
}

}  // namespace Brellix
