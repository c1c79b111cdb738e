#include "platform/net/MemoryEndpoint.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/log/Log.h"
#include "platform/net/LinkProtocol.h"
#include "platform/net/SocketError.h"

namespace Brellix {

namespace {

namespace P = LinkProtocol;
using Kind = MemoryMedium::Kind;

// The same bounds as the ENet adapter's.
constexpr int MaxEventsPerPoll = 4096;
constexpr int MaxUnconnectedPerPoll = 256;
constexpr double LatencyPeriod = 1.0;
// Frame times are single-precision: a packet stamped with the frame time counts as arrived at it.
constexpr double Tolerance = 1e-6;

bool Due(double now, double deadline) {
    return now + Tolerance >= deadline;
}

}  // namespace

MemoryEndpoint::MemoryEndpoint(LinkListener& listener, std::shared_ptr<MemoryMedium> medium,
                               std::uint32_t host)
    : _listener(listener),
      _medium(std::move(medium)),
      _serial(_medium->NewEndpointSerial()),
      _address{host, 0} {}

MemoryEndpoint::~MemoryEndpoint() {
    Stop();
}

Status MemoryEndpoint::Start(int port) {
    if (_running)
        return Error{"El enlace ya está abierto en el puerto " + std::to_string(LocalPort())};
    if (port < 0 || port > 65535)
        return Error{"Puerto no válido para el enlace: " + std::to_string(port)};
    if (!_medium->Bind(*this, _address.host, port, _address))
        return Error{BindFailureText(port, SocketError::AddressInUse)};
    _running = true;
    _polled = _medium->Now();
    _pollGap = 0;
    return {};
}

void MemoryEndpoint::Stop() {
    if (!_running)
        return;
    for (auto& peer : _peers) {
        if (peer->GetState() != MemoryPeer::State::Closing)
            SendControl(Kind::Disconnect, *peer, P::DisconnectStopped);
    }
    _running = false;
    _medium->Unbind(*this);
    _inbox.clear();
    _socketErrors.clear();
    for (auto& peer : std::exchange(_peers, {}))
        Bury(std::move(peer));
    for (auto& failure : std::exchange(_failures, {}))
        Bury(std::move(failure));
}

void MemoryEndpoint::Bury(std::unique_ptr<MemoryPeer> peer) {
    if (!peer)
        return;
    peer->Retire();
    if (_polling > 0)
        _released.push_back(std::move(peer));
}

int MemoryEndpoint::ConnectedPeersCount() const {
    return static_cast<int>(std::count_if(_peers.begin(), _peers.end(),
                                          [](const auto& peer) { return peer->IsConnected(); }));
}

// --- sending ---

void MemoryEndpoint::SendRaw(std::uint8_t kind, std::span<const std::uint8_t> data,
                             const NetAddress& to) {
    if (!_running)
        return;
    if (to.port == 0) {
        _socketErrors.push_back(SocketError::InvalidArgument);  // what a UDP socket says
        return;
    }
    MemoryMedium::Packet packet;
    packet.kind = Kind::Unconnected;
    packet.from = _address;
    packet.sender = _serial;
    packet.unconnectedKind = kind;
    packet.bytes.assign(data.begin(), data.end());
    _medium->SendUnreliable(std::move(packet), to);
}

void MemoryEndpoint::SendDiscoveryRequest(std::span<const std::uint8_t> data, int port) {
    auto to = NetAddress::Parse(_broadcastAddress, port);
    if (!to) {
        Log::Warning("Dirección de difusión no válida: " + _broadcastAddress);
        return;
    }
    SendRaw(P::KindDiscoveryRequest, data, *to);
}

void MemoryEndpoint::SendDiscoveryResponse(std::span<const std::uint8_t> data,
                                           const NetAddress& remote) {
    SendRaw(P::KindDiscoveryResponse, data, remote);
}

void MemoryEndpoint::SendUnconnectedMessage(std::span<const std::uint8_t> data,
                                            const NetAddress& remote) {
    SendRaw(P::KindBasic, data, remote);
}

void MemoryEndpoint::SendControl(Kind kind, MemoryPeer& peer, std::uint32_t code,
                                 std::span<const std::uint8_t> bytes, std::uint64_t sendNumber) {
    MemoryMedium::Packet packet;
    packet.kind = kind;
    packet.from = _address;
    packet.link = peer.Link();
    packet.sender = _serial;
    packet.code = code;
    packet.bytes.assign(bytes.begin(), bytes.end());
    packet.sendNumber = sendNumber;
    _medium->SendReliable(std::move(packet), peer.Address());
}

void MemoryEndpoint::SendMessage(MemoryPeer& peer, std::span<const std::uint8_t> bytes,
                                 std::uint64_t sendNumber) {
    SendControl(Kind::Message, peer, 0, bytes, sendNumber);
}

// --- connecting ---

LinkPeer* MemoryEndpoint::Connect(std::string_view host, int port, std::string_view key) {
    if (!_running)
        return nullptr;
    auto address = NetAddress::Parse(host == "localhost" ? "127.0.0.1" : host, port);
    if (address)
        return Connect(*address, key);
    // There are no names on this network.
    _failures.push_back(std::make_unique<MemoryPeer>(
        *this, _nextPeerId++, NetAddress{0, static_cast<std::uint16_t>(port)},
        MemoryPeer::Side::Outgoing, 0));
    return nullptr;
}

LinkPeer* MemoryEndpoint::Connect(const NetAddress& address, std::string_view key) {
    if (!_running)
        return nullptr;
    for (auto& peer : _peers) {
        if (peer->Address() == address && peer->GetState() != MemoryPeer::State::Closing)
            return peer.get();
    }
    auto peer = std::make_unique<MemoryPeer>(*this, _nextPeerId++, address,
                                             MemoryPeer::Side::Outgoing, _medium->NewLink());
    peer->deadline = Now() + P::ConnectTimeoutMs / 1000.0;
    MemoryPeer& made = *peer;
    _peers.push_back(std::move(peer));
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(key.data()),
                                        key.size());
    SendControl(Kind::Connect, made, 0, bytes);
    return &made;
}

// --- the poll ---

void MemoryEndpoint::Arrive(MemoryMedium::Packet packet) {
    _inbox.push_back(std::move(packet));
}

void MemoryEndpoint::Poll(double fed) {
    if (!_running)
        return;
    // The network's time is the latest any of its endpoints was fed: ends polled on clocks of
    // their own (virtual modules beside a hub whose test clock stands still) still meet.
    _medium->Polled(_serial, fed);
    const double now = _medium->Now();
    _pollGap = std::max(0.0, fed - _polled);
    _polled = fed;
    ++_polling;
    for (auto& failure : std::exchange(_failures, {})) {
        if (!_running)
            break;
        DisconnectInfo info;
        info.reason = DisconnectReason::UnknownHost;
        _listener.OnPeerDisconnected(*failure, info);
        Bury(std::move(failure));
    }
    // A message that reached this end while an earlier one is still on its way is acknowledged
    // now, and handed over with that one.
    // (An acknowledgement lost on its way makes the medium send a copy here at once, into the
    // inbox being walked: it is walked by index, and the packet copied out before.)
    for (std::size_t i = 0; i < _inbox.size(); ++i) {
        MemoryMedium::Packet& packet = _inbox[i];
        if (packet.kind == Kind::Message && !packet.acknowledged && Due(now, packet.reachesAt) &&
            !Due(now, packet.arriveAt)) {
            packet.acknowledged = true;
            const MemoryMedium::Packet arrived = packet;
            _medium->Acknowledge(arrived, _address, _polled);
        }
    }
    // What has arrived by now, in arrival order; a flood waits for the next poll.
    auto arrived = std::stable_partition(_inbox.begin(), _inbox.end(), [&](const auto& packet) {
        return !Due(now, packet.arriveAt);
    });
    std::vector<MemoryMedium::Packet> due(std::make_move_iterator(arrived),
                                          std::make_move_iterator(_inbox.end()));
    _inbox.erase(arrived, _inbox.end());
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.arriveAt != b.arriveAt ? a.arriveAt < b.arriveAt : a.order < b.order;
    });
    int events = 0;
    int unconnected = 0;
    for (auto& packet : due) {
        if (!_running)
            break;
        if (events >= MaxEventsPerPoll) {
            _inbox.push_back(std::move(packet));
            continue;
        }
        ++events;
        if (packet.kind == Kind::Unconnected) {
            if (++unconnected > MaxUnconnectedPerPoll)
                continue;
            OnUnconnected(packet);
        } else {
            Handle(packet);
        }
    }
    if (_running)
        CheckTimers(now);
    if (_running && !_socketErrors.empty()) {
        SocketError error = _socketErrors.back();
        _socketErrors.clear();
        _listener.OnNetworkError(_address, error);
    }
    if (--_polling == 0)
        _released.clear();
}

void MemoryEndpoint::Handle(MemoryMedium::Packet& packet) {
    if (packet.kind == Kind::Connect) {
        OnConnect(packet);
        return;
    }
    MemoryPeer* peer = FindLink(packet.link);
    if (!peer)
        return;  // a connection this end has already let go
    if (packet.kind == Kind::Ack) {
        // Stamped as it reached this end, as the ENet adapter stamps the datagram that carried
        // it: no poll of its own comes between.
        peer->Acknowledged(packet.sendNumber, std::min(packet.arriveAt, _polled),
                           packet.transmissions);
        return;
    }
    peer->remote = packet.sender;
    // As ENet does, every copy of a message is acknowledged, whatever the listener makes of it.
    if ((packet.kind == Kind::Message || packet.kind == Kind::Duplicate) && !packet.acknowledged)
        _medium->Acknowledge(packet, _address, _polled);
    switch (packet.kind) {
        case Kind::Accept:
            OnAccept(*peer);
            break;
        case Kind::Message:
            OnMessage(*peer, packet);
            break;
        case Kind::Disconnect:
            OnDisconnect(*peer, packet.code);
            break;
        case Kind::Connect:
        case Kind::Unconnected:
        case Kind::Ack:
        case Kind::Duplicate:
            break;
    }
}

void MemoryEndpoint::OnUnconnected(MemoryMedium::Packet& packet) {
    std::size_t size = packet.bytes.size();
    if (size == 0 || size > P::MaxUnconnectedData ||
        packet.unconnectedKind > P::KindDiscoveryResponse)
        return;
    if (packet.unconnectedKind == P::KindDiscoveryRequest && !_discoveryEnabled)
        return;
    LinkReader reader(packet.bytes);
    _listener.OnNetworkReceiveUnconnected(
        packet.from, reader, static_cast<UnconnectedMessageType>(packet.unconnectedKind));
}

void MemoryEndpoint::OnConnect(MemoryMedium::Packet& packet) {
    if (FindLink(packet.link))
        return;
    if (static_cast<int>(_peers.size()) >= P::PeerSlots)
        return;  // every slot taken: dropped unanswered, as ENet does
    auto made = std::make_unique<MemoryPeer>(*this, _nextPeerId++, packet.from,
                                             MemoryPeer::Side::Incoming, packet.link);
    made->remote = packet.sender;
    made->SetState(MemoryPeer::State::AwaitingDecision);
    made->deadline = packet.arriveAt + P::RequestExpiryMs / 1000.0;
    MemoryPeer& peer = *made;
    _peers.push_back(std::move(made));
    if (packet.bytes.size() > P::MaxKeySize) {
        Disconnect(peer, P::DisconnectRejected);
        return;
    }
    ConnectionRequest request(
        peer, packet.bytes,
        {[&] { Accept(peer); }, [&] { Disconnect(peer, P::DisconnectRejected); }});
    _listener.OnConnectionRequest(request);
    if (!_running || !request.Answered())
        return;  // unanswered: it expires at its deadline
    if (peer.IsConnected())
        _listener.OnPeerConnected(peer);
}

void MemoryEndpoint::Accept(MemoryPeer& peer) {
    if (peer.GetState() != MemoryPeer::State::AwaitingDecision || !_running)
        return;
    peer.SetState(MemoryPeer::State::Connected);
    peer.nextLatencyReport = Now() + LatencyPeriod;
    SendControl(Kind::Accept, peer);
}

void MemoryEndpoint::OnAccept(MemoryPeer& peer) {
    if (peer.GetSide() != MemoryPeer::Side::Outgoing ||
        peer.GetState() != MemoryPeer::State::Connecting)
        return;
    peer.SetState(MemoryPeer::State::Connected);
    peer.nextLatencyReport = Now() + LatencyPeriod;
    _listener.OnPeerConnected(peer);
}

void MemoryEndpoint::OnDisconnect(MemoryPeer& peer, std::uint32_t code) {
    MemoryPeer::State state = peer.GetState();
    bool report = state == MemoryPeer::State::Connected ||
                  (peer.GetSide() == MemoryPeer::Side::Outgoing && peer.Pending());
    std::unique_ptr<MemoryPeer> owned = Take(peer);
    if (report) {
        DisconnectInfo info;
        info.additionalData = code;
        if (state == MemoryPeer::State::Connected)
            info.reason =
                code == 0 ? DisconnectReason::Timeout : DisconnectReason::RemoteConnectionClose;
        else if (code == P::DisconnectRejected)
            info.reason = DisconnectReason::ConnectionRejected;
        else if (code == P::DisconnectStopped)
            info.reason = DisconnectReason::RemoteConnectionClose;
        else
            info.reason = DisconnectReason::ConnectionFailed;
        Report(*owned, info);
    }
    Bury(std::move(owned));
}

void MemoryEndpoint::OnMessage(MemoryPeer& peer, MemoryMedium::Packet& packet) {
    if (!peer.IsConnected() || packet.bytes.size() < P::MessageSize)
        return;  // as on ENet: messages of an accepted connection, of at least 8 bytes
    // A padded message is read as its first 8 bytes, as on ENet.
    LinkReader reader(std::span<const std::uint8_t>(packet.bytes).first(P::MessageSize));
    _listener.OnNetworkReceive(peer, reader, DeliveryMethod::ReliableOrdered, _polled);
}

void MemoryEndpoint::Disconnect(MemoryPeer& peer, std::uint32_t code) {
    if (!_running)
        return;
    SendControl(Kind::Disconnect, peer, code);
    Bury(Take(peer));
}

void MemoryEndpoint::Report(MemoryPeer& peer, DisconnectInfo info) {
    peer.SetState(MemoryPeer::State::Closing);
    _listener.OnPeerDisconnected(peer, info);
}

void MemoryEndpoint::CheckTimers(double now) {
    std::vector<Ref<MemoryPeer>> peers;
    for (auto& peer : _peers)
        peers.emplace_back(*peer);
    for (const Ref<MemoryPeer>& ref : peers) {
        MemoryPeer* peer = ref.Get();
        if (!peer)
            continue;
        if (peer->Pending()) {
            if (!Due(now, peer->deadline))
                continue;
            if (peer->GetSide() == MemoryPeer::Side::Incoming) {
                Disconnect(*peer, P::DisconnectFailed);
            } else {
                // Our own attempt got no answer in time.
                SendControl(Kind::Disconnect, *peer, P::DisconnectFailed);
                std::unique_ptr<MemoryPeer> failed = Take(*peer);
                DisconnectInfo info;
                info.reason = DisconnectReason::ConnectionFailed;
                Report(*failed, info);
                Bury(std::move(failed));
            }
        } else if (peer->IsConnected()) {
            // Silent: the other end has not been polled for the time-out, and was not polled
            // between this end's last poll and this one either. A test's clock may jump further
            // than the time-out at once; the other end's turn comes before or after this one's.
            const std::uint64_t polls = _medium->PollCount(peer->remote);
            if (now - _medium->LastPolled(peer->remote) < PeerTimeout) {
                peer->silent = false;
            } else if (!peer->silent || polls != peer->silentSincePolls) {
                peer->silent = true;
                peer->silentSincePolls = polls;
            } else {
                // The other end hears it as a time-out too, should it wake up.
                SendControl(Kind::Disconnect, *peer, 0);
                std::unique_ptr<MemoryPeer> silent = Take(*peer);
                DisconnectInfo info;
                info.reason = DisconnectReason::Timeout;
                Report(*silent, info);
                Bury(std::move(silent));
            }
            if (ref && peer->IsConnected() && Due(now, peer->nextLatencyReport)) {
                peer->nextLatencyReport = now + LatencyPeriod;
                _listener.OnNetworkLatencyUpdate(*peer, peer->RoundTripTime());
            }
        }
        if (!_running)
            return;
    }
}

MemoryPeer* MemoryEndpoint::FindLink(std::uint64_t link) const {
    for (auto& peer : _peers) {
        if (peer->Link() == link)
            return peer.get();
    }
    return nullptr;
}

std::unique_ptr<MemoryPeer> MemoryEndpoint::Take(const MemoryPeer& peer) {
    auto it =
        std::find_if(_peers.begin(), _peers.end(), [&](const auto& p) { return p.get() == &peer; });
    if (it == _peers.end())
        return nullptr;
    auto owned = std::move(*it);
    _peers.erase(it);
    return owned;
}

}  // namespace Brellix
