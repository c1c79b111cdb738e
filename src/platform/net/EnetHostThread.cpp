#include "platform/net/EnetHostThread.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/net/LinkProtocol.h"
#include "platform/net/SocketError.h"
#include "platform/net/UnconnectedFilter.h"

namespace Brellix {

namespace {

namespace P = LinkProtocol;

// Larger packets are refused by ENet itself; the link never needs more than a key.
constexpr std::size_t MaxPacketSize = 1024;
// Unconnected datagrams waiting for a poll; the rest of a flood is dropped.
constexpr std::size_t MaxQueuedUnconnected = 256;
// Packets waiting for a poll (a stalled poller and a flooding peer); beyond, packets are dropped.
constexpr std::size_t MaxQueuedPackets = 65536;
// How long the thread sleeps at most: ENet's own housekeeping (resends, pings) runs this often.
constexpr int HousekeepingMs = 10;
// The least a stamp may be off: the time one service of the host takes.
constexpr double MinimumStampResolution = 50e-6;
// How fast an old late wake-up stops counting: by this share per wait.
constexpr double LatenessFade = 0.99;
// How long closing waits for the peers to acknowledge their disconnect notice.
constexpr std::uint32_t CloseDrainMs = 100;

// The host being serviced on this thread: ENet's intercept hook has no user pointer.
thread_local EnetHostThread* t_host = nullptr;

// Host and port are copied without conversion, here and in ToEnet, so a NetAddress has ENet's byte
// order: host in network order, port in the machine's own.
NetAddress FromEnet(const ENetAddress& address) {
    return NetAddress{address.host, address.port};
}

ENetAddress ToEnet(const NetAddress& address) {
    ENetAddress a{};
    a.host = address.host;
    a.port = address.port;
    return a;
}

// The static runs enet_initialize once per process, even if two threads open hosts together. A
// failure is remembered too: later calls return false without another try.
bool EnetReady() {
    static const bool ready = enet_initialize() == 0;
    return ready;
}

// Connection 0 stands for "no connection", as in socket errors and unconnected datagrams.
// NewConnection increments before it returns, so real ids start at 1.
HostEvent MakeEvent(HostEvent::Type type, double at, int connection = 0, bool incoming = false,
                    NetAddress address = {}, std::uint32_t data = 0) {
    HostEvent event;
    event.type = type;
    event.at = at;
    event.connection = connection;
    event.incoming = incoming;
    event.address = address;
    event.data = data;
    return event;
}

// The id is stored in the peer's data pointer itself, not behind it, so there is nothing to free.
// A null pointer reads as 0, which OnConnect takes to mean a peer it has not numbered yet.
int ConnectionOf(const ENetPeer* raw) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(raw->data));
}

void SendReliable(ENetPeer* raw, std::uint8_t channel, std::span<const std::uint8_t> bytes) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet owns the packet only once enet_peer_send succeeds; after a refusal it is still ours to
    // destroy.
    if (packet && enet_peer_send(raw, channel, packet) != 0)
        enet_packet_destroy(packet);
}

// ENet's record of a packet just queued on `raw`: the last of its outgoing commands (ENet 1.3.17
// appends each new one there), which lives until the packet is let go and counts its sends.
const ENetOutgoingCommand* CommandOf(ENetPeer* raw, const ENetPacket* packet) {
    ENetList& queue = raw->outgoingCommands;
    for (ENetListIterator it = enet_list_previous(enet_list_end(&queue));
         it != enet_list_end(&queue); it = enet_list_previous(it)) {
        const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
        if (command->packet == packet)
            return command;
    }
    return nullptr;
}

}  // namespace

// What a link message's packet tells ENet's free callback: whose message it is. ENet lets a
// reliable packet go once the peer's acknowledgement of it is processed, and marks it sent then;
// a packet let go unmarked died with its peer (reset, disconnected) and was never acknowledged.
struct EnetHostThread::AckTag {
    std::shared_ptr<PeerTelemetry> telemetry;
    std::uint64_t sendNumber = 0;
    const ENetOutgoingCommand* command = nullptr;
};

void EnetHostThread::OnPacketFreed(_ENetPacket* packet) {
    std::unique_ptr<AckTag> tag(static_cast<AckTag*>(std::exchange(packet->userData, nullptr)));
    EnetHostThread* self = t_host;
    if (!tag || !self || (packet->flags & ENET_PACKET_FLAG_SENT) == 0 || !tag->command)
        return;
    // The acknowledgement came in the datagram just read: no later than its kernel stamp. ENet
    // frees the command after the packet, so its count of sends still stands.
    const double now = self->_clock.Now();
    const double arrived = self->_lastArrival;
    const double ackedAt = arrived >= 0 ? std::min(arrived, now) : now;
    tag->telemetry->RecordAck(tag->sendNumber, ackedAt,
                              std::max<int>(1, tag->command->sendAttempts));
    tag->telemetry->Heard(ackedAt);
}

namespace {}  // namespace

void EnetHostThread::HostDeleter::operator()(_ENetHost* host) const {
    enet_host_destroy(host);
}

ErrorOr<std::unique_ptr<EnetHostThread>> EnetHostThread::Open(int port, const Clock& clock) {
    if (!EnetReady())
        return Error{"No se pudo iniciar ENet"};
    if (port < 0 || port > 65535)
        return Error{"Puerto no válido para el enlace: " + std::to_string(port)};
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(port);
    errno = 0;
    ENetHost* host = enet_host_create(&address, P::PeerSlots, P::ChannelCount, 0, 0);
    if (!host)  // errno is the bind's (closing the socket after it leaves it alone)
        return Error{BindFailureText(port, SocketErrorFromErrno(errno))};
    // A child the program starts (a file opener) must not keep the link's port.
    int flags = fcntl(host->socket, F_GETFD);
    if (flags < 0 || fcntl(host->socket, F_SETFD, flags | FD_CLOEXEC) < 0) {
        enet_host_destroy(host);
        return Error{"No se pudo proteger el socket del enlace: " +
                     std::string(std::strerror(errno))};
    }
    host->intercept = &EnetHostThread::Intercept;
    host->maximumPacketSize = MaxPacketSize;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_BROADCAST, 1);
    std::unique_ptr<EnetHostThread> thread(new EnetHostThread(host, clock));
    if (thread->_wake < 0)
        return Error{"No se pudo crear el aviso del hilo del enlace"};
    thread->_thread = std::thread([self = thread.get()] { self->Run(); });
    return thread;
}

EnetHostThread::EnetHostThread(_ENetHost* host, const Clock& clock)
    : _clock(clock),
      _host(host),
      _port(host->address.port),
      _wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      _arrival(static_cast<int>(host->socket), clock) {}

// After an explicit Close() the call here does nothing, and the code given first stands. The
// eventfd is closed only after the join, since the thread polls it until it ends.
EnetHostThread::~EnetHostThread() {
    Close(0);
    if (_wake >= 0)
        ::close(_wake);
}

int EnetHostThread::SocketDescriptor() const {
    return _host ? static_cast<int>(_host->socket) : -1;
}

// --- the polling thread's side ---

void EnetHostThread::Connect(int connection, NetAddress address, std::string key,
                             std::shared_ptr<PeerTelemetry> telemetry) {
    // The lock is held until the id is stored and the entry made: a service in between could
    // report the connection while its data was still null, and OnConnect would take it for an
    // incoming one.
    std::lock_guard host(_hostLock);
    ENetAddress target = ToEnet(address);
    ENetPeer* raw = enet_host_connect(_host.get(), &target, P::ChannelCount, P::ConnectData);
    if (!raw) {  // every slot taken
        // The caller gets no return value, so a refusal reaches it through Take(), like a
        // connection that ended.
        Push(MakeEvent(Event::Type::Disconnected, _clock.Now(), connection, false, address));
        return;
    }
    raw->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(connection));
    Connection& made = _connections[connection];
    made.raw = raw;
    made.key = std::move(key);
    made.telemetry = std::move(telemetry);
    // Sends the connection request now instead of at the thread's next pass, up to HousekeepingMs
    // later.
    enet_host_flush(_host.get());
}

void EnetHostThread::Send(int connection, std::uint8_t channel, std::span<const std::uint8_t> bytes,
                          std::uint64_t sendNumber) {
    std::lock_guard host(_hostLock);
    Connection* c = Find(connection);
    if (!c || c->raw->state != ENET_PEER_STATE_CONNECTED)
        return;  // never left: no stamp
    if (sendNumber == 0 || !c->telemetry) {
        SendReliable(c->raw, channel, bytes);
        enet_host_flush(_host.get());
        return;
    }
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet)
        return;
    packet->userData = new AckTag{c->telemetry, sendNumber, nullptr};
    packet->freeCallback = &EnetHostThread::OnPacketFreed;
    if (enet_peer_send(c->raw, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return;
    }
    static_cast<AckTag*>(packet->userData)->command = CommandOf(c->raw, packet);
    // Stamped as it goes out, before the flush: once the datagram is on its way, the receiving
    // end may stamp its arrival before the flush has returned here. No acknowledgement can be
    // processed before the stamp is kept: that takes a service, and this holds the host.
    const double leaving = _clock.Now();
    c->telemetry->RecordSend(sendNumber, leaving);
    enet_host_flush(_host.get());
}

void EnetHostThread::Disconnect(int connection, std::uint32_t code) {
    std::lock_guard host(_hostLock);
    if (Connection* c = Find(connection)) {
        // The entry stays in _connections: for a connected peer, ENet's disconnect event later
        // brings OnEnetEvent to forget it and to queue Disconnected.
        enet_peer_disconnect(c->raw, code);
        enet_host_flush(_host.get());
    }
}

void EnetHostThread::Drop(int connection, std::uint32_t code) {
    std::lock_guard host(_hostLock);
    if (Connection* c = Find(connection)) {
        // ENet raises no event for an immediate disconnect, so the entry is removed here and no
        // Disconnected is queued. The order matters: Forget erases the Connection that `c` points
        // to.
        enet_peer_disconnect_now(c->raw, code);
        Forget(connection);
    }
}

// The pointer is good only while _hostLock is held and until the entry is erased.
EnetHostThread::Connection* EnetHostThread::Find(int connection) {
    auto it = _connections.find(connection);
    return it == _connections.end() ? nullptr : &it->second;
}

void EnetHostThread::SendDatagram(NetAddress to, std::span<const std::uint8_t> bytes) {
    // A plain datagram needs nothing of the host but its socket, and the kernel lets any thread
    // send on it: it leaves now, and a failure is reported at the next poll.
    ENetBuffer buffer;
    // ENetBuffer has no const form; sending only reads the bytes.
    buffer.data = const_cast<std::uint8_t*>(bytes.data());
    buffer.dataLength = bytes.size();
    ENetAddress address = ToEnet(to);
    if (enet_socket_send(_host->socket, &address, &buffer, 1) < 0)
        Push(MakeEvent(Event::Type::SocketError, _clock.Now(), 0, false, to,
                       static_cast<std::uint32_t>(errno)));
}

void EnetHostThread::ServiceNow() {
    // If the lock is taken, the host is being serviced or used already, so the poll goes on
    // without waiting. _closing must be checked under the lock, because CloseHost leaves _host
    // null.
    std::unique_lock host(_hostLock, std::try_to_lock);
    if (host.owns_lock() && !_closing)
        ServiceHost();
}

std::vector<EnetHostThread::Event> EnetHostThread::Take(std::size_t max) {
    std::vector<Event> taken;
    std::lock_guard lock(_mutex);
    std::size_t n = std::min(max, _events.size());
    taken.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Event& event = _events.front();
        // The counters follow the queue, so each event taken makes room under the limits that Push
        // and OnDatagram enforce.
        if (event.type == Event::Type::Unconnected)
            --_queuedUnconnected;
        else if (event.type == Event::Type::Received)
            --_queuedPackets;
        taken.push_back(std::move(event));
        _events.pop_front();
    }
    return taken;
}

std::optional<EnetHostThread::Warning> EnetHostThread::TakeWarning() {
    std::lock_guard lock(_mutex);
    // Emptying the slot also resets heldBack, so the next warning writes its own line and counts
    // from 0.
    return std::exchange(_warning, std::nullopt);
}

double EnetHostThread::StampResolution() const {
    // A lateness of 20 microseconds gives 50, the floor; one of 300 gives 300.
    return std::max(MinimumStampResolution, _wakeLateness.load());
}

void EnetHostThread::SetAdmissionLimits(AdmissionLimits limits) {
    std::lock_guard host(_hostLock);
    _gate.SetLimits(limits);
}

void EnetHostThread::Close(std::uint32_t code) {
    // Not joinable means never started or already closed, so repeated calls are harmless.
    if (!_thread.joinable())
        return;
    {
        std::lock_guard lock(_mutex);
        _closeCode = code;
        const std::uint64_t one = 1;
        // Wakes the thread out of poll() at once. The code is set first, so the thread finds it
        // when it looks.
        [[maybe_unused]] auto written = ::write(_wake, &one, sizeof one);
    }
    _thread.join();
    std::lock_guard lock(_mutex);
    // Events not yet taken are discarded, including those queued while closing.
    _events.clear();
}

// --- the thread ---

void EnetHostThread::Run() {
    t_host = this;  // for the closing drain, which services the host too
    for (;;) {
        std::optional<std::uint32_t> closeCode;
        {
            std::lock_guard lock(_mutex);
            // The code is copied out so that _mutex is released before _hostLock is taken; holding
            // both in this order could deadlock with Push, which takes _mutex under _hostLock.
            closeCode = _closeCode;
        }
        {
            std::lock_guard host(_hostLock);
            if (closeCode) {
                CloseHost(*closeCode);
                return;
            }
            ServiceHost();
            CheckGate();
            SampleHealth();
        }
        Wait(HousekeepingMs);  // without the lock: the polling thread may send meanwhile
    }
}

void EnetHostThread::Wait(int milliseconds) {
    // The socket can be read here without _hostLock because this same thread is the one that
    // resets _host, in CloseHost.
    pollfd fds[2] = {{static_cast<int>(_host->socket), POLLIN, 0}, {_wake, POLLIN, 0}};
    const double due = _clock.Now() + milliseconds / 1000.0;
    const int ready = ::poll(fds, 2, milliseconds);
    if (ready == 0) {
        // A wait that ran its course tells how late this thread is woken, as it would be for a
        // packet.
        const double late = std::max(0.0, _clock.Now() - due);
        // Keeps the larger of the new lateness and the faded old one. A peak of 2 ms followed by
        // punctual waits becomes 1.98 ms after one and about 1 ms after 69. Waits cut short by a
        // packet or a wake-up measure nothing and leave it alone.
        _wakeLateness = std::max(late, _wakeLateness.load() * LatenessFade);
    }
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
        std::uint64_t count;
        // Reading sets the eventfd back to zero; otherwise every later poll() would return at
        // once.
        [[maybe_unused]] auto read = ::read(_wake, &count, sizeof count);
    }
    if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0)
        ::usleep(1000);  // a broken socket must not make the thread spin
}

void EnetHostThread::ServiceHost() {
    // ServiceNow comes through here on the polling thread, so the previous value is put back: the
    // hook must not find this host there after the call.
    EnetHostThread* previous = std::exchange(t_host, this);
    ServiceLoop();
    t_host = previous;
}

void EnetHostThread::ServiceLoop() {
    ENetEvent event;
    for (;;) {
        // With a timeout of 0 the call never waits. The loop repeats until ENet has no event left,
        // so one wake-up handles everything that has arrived.
        int result = enet_host_service(_host.get(), &event, 0);
        if (result < 0) {
            Push(MakeEvent(Event::Type::SocketError, _clock.Now(), 0, false, {},
                           static_cast<std::uint32_t>(errno)));
            return;
        }
        if (result == 0)
            return;
        OnEnetEvent(event);
    }
}

void EnetHostThread::OnEnetEvent(_ENetEvent& event) {
    const double now = _clock.Now();
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            OnConnect(event.peer, event.data);
            return;
        case ENET_EVENT_TYPE_DISCONNECT: {
            int id = ConnectionOf(event.peer);
            auto it = _connections.find(id);
            if (it == _connections.end())
                return;  // turned away by the gate: the polling thread never heard of it
            Event out = MakeEvent(Event::Type::Disconnected, now, id, it->second.incoming,
                                  FromEnet(event.peer->address), event.data);
            Forget(id);
            Push(std::move(out));
            return;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            ENetPacket* packet = event.packet;
            int id = ConnectionOf(event.peer);
            auto it = _connections.find(id);
            if (it != _connections.end()) {
                if (event.channelID == P::ControlChannel)
                    _gate.KeyArrived(id);
                // The packet came in the peer's last datagram or an earlier one: no later than
                // that datagram's arrival.
                const double arrivedAt = it->second.arrivedAt;
                Event out = MakeEvent(Event::Type::Received,
                                      arrivedAt >= 0 ? std::min(arrivedAt, now) : now, id,
                                      it->second.incoming, FromEnet(event.peer->address));
                out.channel = event.channelID;
                out.reliable = (packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
                out.bytes.assign(packet->data, packet->data + packet->dataLength);
                Push(std::move(out));
            }
            enet_packet_destroy(packet);
            return;
        }
        case ENET_EVENT_TYPE_NONE:
            return;
    }
}

void EnetHostThread::OnConnect(_ENetPeer* raw, std::uint32_t data) {
    const double now = _clock.Now();
    enet_peer_ping_interval(raw, _appliedPingInterval);
    // The network thread keeps acknowledging whatever the application does, so a stalled frame
    // loop does not count against a peer.
    enet_peer_timeout(raw, 0, P::PeerTimeoutMinimumMs, P::PeerTimeoutMaximumMs);
    if (int id = ConnectionOf(raw); id != 0) {
        // Our own request got through ENet: present the key at once.
        auto it = _connections.find(id);
        if (it == _connections.end())
            return;
        const std::string& key = it->second.key;
        SendReliable(raw, P::ControlChannel,
                     {reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
        enet_host_flush(_host.get());
        Push(MakeEvent(Event::Type::Connected, now, id, false, FromEnet(raw->address), data));
        return;
    }
    const NetAddress from = FromEnet(raw->address);
    const int id = NewConnection();
    if (!_gate.Admit(id, from.host, static_cast<int>(_connections.size()), now)) {
        enet_peer_disconnect_now(raw, P::DisconnectFailed);
        Warn([&] { return "Demasiadas conexiones pendientes desde " + from.Ip(); });
        return;
    }
    raw->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    Connection& made = _connections[id];
    made.raw = raw;
    made.incoming = true;
    made.telemetry = std::make_shared<PeerTelemetry>();
    Event out = MakeEvent(Event::Type::Connected, now, id, true, from, data);
    out.telemetry = made.telemetry;
    Push(std::move(out));
}

void EnetHostThread::Forget(int connection) {
    auto it = _connections.find(connection);
    if (it == _connections.end())
        return;
    // ENet reuses its slots. A stale id left here would make OnConnect treat the next incoming
    // peer as an outgoing request.
    it->second.raw->data = nullptr;
    _connections.erase(it);
    _gate.Forget(connection);
}

void EnetHostThread::CheckGate() {
    const double now = _clock.Now();
    // The ids are held in a vector of their own, so Forget can change the gate while the loop
    // runs.
    const std::vector<int> late = _gate.Late(now);
    for (int id : late) {
        Connection* c = Find(id);
        if (!c)
            continue;
        const NetAddress from = FromEnet(c->raw->address);
        enet_peer_disconnect_now(c->raw, P::DisconnectFailed);
        Forget(id);
        // ENet reports nothing for an immediate disconnect, and the polling thread has already
        // been told of this connection, so its end is queued by hand.
        Push(MakeEvent(Event::Type::Disconnected, now, id, true, from, P::DisconnectFailed));
    }
    if (!late.empty())
        Warn([&] { return "Conexión sin clave descartada (" + std::to_string(late.size()) + ")"; });
}

void EnetHostThread::SampleHealth() {
    if (const std::uint32_t interval = _pingInterval; interval != _appliedPingInterval) {
        _appliedPingInterval = interval;
        for (std::size_t i = 0; i < _host->peerCount; ++i)
            enet_peer_ping_interval(&_host->peers[i], interval);
    }
    const double now = _clock.Now();
    if (now < _nextHealthSample)
        return;
    _nextHealthSample = now + PeerTelemetry::SamplePeriod;
    for (auto& [id, c] : _connections) {
        if (c.telemetry && c.raw->state == ENET_PEER_STATE_CONNECTED && c.raw->lastReceiveTime != 0)
            c.telemetry->Heard(now - static_cast<double>(ENET_TIME_DIFFERENCE(
                                         _host->serviceTime, c.raw->lastReceiveTime)) /
                                         1000);
        if (c.telemetry && c.raw->state == ENET_PEER_STATE_CONNECTED)
            c.telemetry->Sample(static_cast<int>(c.raw->roundTripTime),
                                static_cast<int>(c.raw->roundTripTimeVariance),
                                static_cast<double>(c.raw->packetLoss) /
                                    static_cast<double>(ENET_PEER_PACKET_LOSS_SCALE));
    }
}

void EnetHostThread::CloseHost(std::uint32_t code) {
    // Makes OnDatagram discard what it receives during the drain, and ServiceNow stay away from
    // the host afterwards.
    _closing = true;
    ENetHost* host = _host.get();
    // Goes through ENet's slots rather than _connections, so peers still in their handshake are
    // notified too.
    for (std::size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer& peer = host->peers[i];
        if (peer.state != ENET_PEER_STATE_DISCONNECTED)
            enet_peer_disconnect(&peer, code);
    }
    enet_host_flush(host);
    // Give the notices a moment to be acknowledged; whatever arrives meanwhile is dropped.
    const std::uint32_t start = enet_time_get();
    // Unsigned subtraction stays right when ENet's clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    while (enet_time_get() - start < CloseDrainMs) {
        bool waiting = false;
        for (std::size_t i = 0; i < host->peerCount; ++i) {
            auto state = host->peers[i].state;
            waiting = waiting ||
                      (state != ENET_PEER_STATE_DISCONNECTED && state != ENET_PEER_STATE_ZOMBIE);
        }
        if (!waiting)
            break;
        ENetEvent event;
        if (enet_host_service(host, &event, 5) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    // The entries point into the host's peer array, so they go before the host does.
    _connections.clear();
    _host.reset();
}

// Only packets and unconnected datagrams are counted and limited. Connects, disconnects and socket
// errors are always queued, so the polling thread does not miss a change of state.
void EnetHostThread::Push(Event event) {
    std::lock_guard lock(_mutex);
    if (event.type == Event::Type::Unconnected)
        ++_queuedUnconnected;
    if (event.type == Event::Type::Received) {
        if (_queuedPackets >= MaxQueuedPackets) {
            // Written out instead of calling Warn, which would lock _mutex a second time.
            if (_warning)
                ++_warning->heldBack;
            else
                _warning = Warning{"Demasiados paquetes sin leer; descartado el de " +
                                   event.address.ToString()};
            return;
        }
        ++_queuedPackets;
    }
    _events.push_back(std::move(event));
}

// Only the first warning since the last TakeWarning() is put into words; three in a row leave the
// first line and heldBack at 2. makeLine runs with _mutex held, so it must not call anything that
// locks it.
void EnetHostThread::Warn(const std::function<std::string()>& makeLine) {
    std::lock_guard lock(_mutex);
    if (_warning)
        ++_warning->heldBack;
    else
        _warning = Warning{makeLine()};
}

// --- datagrams that are not ENet's ---

int EnetHostThread::Intercept(_ENetHost* host, _ENetEvent*) {
    EnetHostThread* self = t_host;
    if (!self || self->_host.get() != host)
        return 0;
    self->NoteArrival();
    return self->OnDatagram();
}

void EnetHostThread::NoteArrival() {
    _lastArrival = _arrival.LastDatagram();
    const ENetAddress& from = _host->receivedAddress;
    for (auto& [id, c] : _connections) {
        if (c.raw->address.host == from.host && c.raw->address.port == from.port) {
            c.arrivedAt = _lastArrival;
            return;
        }
    }
}

int EnetHostThread::OnDatagram() {
    auto result = UnconnectedFilter::Classify({_host->receivedData, _host->receivedDataLength},
                                              _discoveryEnabled);
    const NetAddress from = FromEnet(_host->receivedAddress);
    const std::size_t size = _host->receivedDataLength;
    switch (result.verdict) {
        case UnconnectedFilter::Verdict::NotOurs:
            return 0;
        case UnconnectedFilter::Verdict::Ignore:
            return 1;
        case UnconnectedFilter::Verdict::Malformed:
            Warn([&] {
                return "Datagrama sin conexión descartado de " + from.ToString() + " (" +
                       std::to_string(size) + " bytes)";
            });
            return 1;
        case UnconnectedFilter::Verdict::UnknownKind:
            Warn([&] { return "Datagrama de tipo desconocido descartado de " + from.ToString(); });
            return 1;
        case UnconnectedFilter::Verdict::Deliver:
            break;
    }
    if (_closing)
        return 1;
    {
        std::lock_guard lock(_mutex);
        if (_queuedUnconnected >= MaxQueuedUnconnected) {
            if (_warning)
                ++_warning->heldBack;
            else
                _warning = Warning{"Demasiados datagramas sin conexión; descartado el de " +
                                   from.ToString()};
            return 1;
        }
    }
    Event event =
        MakeEvent(Event::Type::Unconnected, _arrival.LastDatagram(), 0, false, from, result.kind);
    event.bytes.assign(result.data.begin(), result.data.end());
    Push(std::move(event));
    return 1;
}

}  // namespace Brellix
