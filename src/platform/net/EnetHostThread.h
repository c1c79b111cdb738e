#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/ErrorOr.h"
#include "platform/net/AdmissionGate.h"
#include "platform/net/HostEvent.h"
#include "platform/net/NetAddress.h"
#include "platform/net/PeerTelemetry.h"
#include "platform/net/SocketArrival.h"

struct _ENetHost;
struct _ENetEvent;
struct _ENetPeer;
struct _ENetPacket;

namespace Brellix {

// One ENet host, serviced on a thread of its own, and the only code that calls ENet on it. Whatever
// crosses the socket is stamped on the clock as it happens and queued as an event for the polling
// thread. What the polling thread asks for (connect, send, disconnect) is carried out in its own
// call, and a send leaves (and is stamped) before the call returns. ENet is not thread-safe, so
// every call into the host holds one lock; the thread holds it only while it services the host,
// never while it waits. So peers are kept alive (ENet's acknowledgements and pings) however long
// the polling thread is busy, and stamps do not wait for a poll.
//
// Before the polling thread hears of it, the host turns away connections that cannot be ours
// (docs/link-protocol.md, "Slots under pressure"): too many from one address without a key, or
// one that has not presented its key in time.
class EnetHostThread {
  public:
    using Event = HostEvent;

    // Opens the socket on every local IPv4 address (close-on-exec) and starts the thread.
    static ErrorOr<std::unique_ptr<EnetHostThread>> Open(int port, const Clock& clock);
    // Closes as Close() does, with no notice code of its own: callers close first.
    ~EnetHostThread();
    EnetHostThread(const EnetHostThread&) = delete;
    EnetHostThread& operator=(const EnetHostThread&) = delete;

    int LocalPort() const { return _port; }
    // The socket's descriptor, for checks (close-on-exec).
    int SocketDescriptor() const;
    void SetDiscoveryEnabled(bool enabled) { _discoveryEnabled = enabled; }

    // A number for a new connection, unique on this host.
    int NewConnection() { return ++_lastConnection; }
    void Connect(int connection, NetAddress address, std::string key,
                 std::shared_ptr<PeerTelemetry> telemetry);
    // A reliable packet, sent at once. `sendNumber` > 0: its flush and the peer's acknowledgement
    // of it (with the number of sends it took) are stamped into the peer's telemetry.
    void Send(int connection, std::uint8_t channel, std::span<const std::uint8_t> bytes,
              std::uint64_t sendNumber);
    void Disconnect(int connection, std::uint32_t code);
    // Forgets the connection at once (ENet tells it, unacknowledged, with `code`).
    void Drop(int connection, std::uint32_t code);
    void SendDatagram(NetAddress to, std::span<const std::uint8_t> bytes);

    // Services the host now, unless the thread is doing so (a poll need not wait for its wake-up).
    void ServiceNow();
    // The events queued so far, oldest first, at most `max` of them.
    std::vector<Event> Take(std::size_t max);
    // A warning the thread wants written, and how many more it held back since the last one.
    struct Warning {
        std::string line;
        int heldBack = 0;
    };
    std::optional<Warning> TakeWarning();

    // Sends every peer, connected or not, a disconnection with `code`, gives them a moment to
    // acknowledge, and closes the socket.
    void Close(std::uint32_t code);

    // How far a stamp may be from the moment its packet crossed the socket, in seconds: the
    // thread wakes for a packet as it arrives, so this is how late its wake-ups have recently
    // been, and never less than the cost of one service.
    double StampResolution() const;

    void SetAdmissionLimits(AdmissionLimits limits);
    // How often ENet pings an otherwise quiet peer (each ping refreshes its round-trip time and
    // shows it alive); 0: ENet's default.
    void SetPingInterval(std::uint32_t milliseconds) { _pingInterval = milliseconds; }

  private:
    struct Connection {
        _ENetPeer* raw = nullptr;
        bool incoming = false;
        std::string key;  // outgoing: presented as soon as ENet connects
        std::shared_ptr<PeerTelemetry> telemetry;
        double arrivedAt = -1;  // when the kernel queued the last datagram from the peer
    };
    struct AckTag;
    struct HostDeleter {
        void operator()(_ENetHost* host) const;
    };

    EnetHostThread(_ENetHost* host, const Clock& clock);
    void Run();
    void Wait(int milliseconds);
    // These need _hostLock held.
    void ServiceHost();
    void ServiceLoop();
    Connection* Find(int connection);
    void OnEnetEvent(_ENetEvent& event);
    void OnConnect(_ENetPeer* raw, std::uint32_t data);
    void NoteArrival();
    void Forget(int connection);
    void CheckGate();
    void SampleHealth();
    void CloseHost(std::uint32_t code);
    void Push(Event event);
    void Warn(const std::function<std::string()>& makeLine);
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    // ENet lets a link message's packet go: stamps its acknowledgement, if that is why.
    static void OnPacketFreed(_ENetPacket* packet);
    int OnDatagram();

    const Clock& _clock;
    std::unique_ptr<_ENetHost, HostDeleter> _host;
    int _port = 0;
    int _wake = -1;  // an eventfd: it is time to close
    SocketArrival _arrival;
    std::atomic<int> _lastConnection{0};
    std::atomic<bool> _discoveryEnabled{false};
    std::atomic<std::uint32_t> _pingInterval{0};
    std::atomic<double> _wakeLateness{0};  // a maximum that fades: the thread's own

    // The ENet host and what goes with it: whoever holds this may call ENet.
    std::mutex _hostLock;
    std::unordered_map<int, Connection> _connections;
    AdmissionGate _gate;
    double _nextHealthSample = 0;
    std::uint32_t _appliedPingInterval = 0;
    bool _closing = false;
    double _lastArrival = -1;  // when the kernel queued the datagram being handled

    // The events and settings, under _mutex (taken after _hostLock, never before).
    std::mutex _mutex;
    std::deque<Event> _events;
    std::size_t _queuedUnconnected = 0;
    std::size_t _queuedPackets = 0;
    std::optional<Warning> _warning;
    std::optional<std::uint32_t> _closeCode;

    std::thread _thread;
};

}  // namespace Brellix
