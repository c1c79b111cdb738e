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
#include "platform/net/AdmissionLimits.h"
#include "platform/net/HostEvent.h"
#include "platform/net/NetAddress.h"
#include "platform/net/PeerTelemetry.h"

struct _ENetHost;
struct _ENetEvent;
struct _ENetPeer;

namespace Brellix {

// One ENet host, serviced on a thread of its own: the only code that calls ENet on it. Whatever
// crosses the socket is stamped on the clock as it happens and queued as an event for the polling
// thread; what the polling thread asks for (connect, send, disconnect, a datagram) is queued as a
// command and carried out at once. So peers are kept alive (ENet's acknowledgements and pings)
// however long the polling thread is busy, and stamps do not wait for a poll.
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
    // Commands, carried out by the thread in the order given.
    void Connect(int connection, NetAddress address, std::string key,
                 std::shared_ptr<PeerTelemetry> telemetry);
    // A reliable packet. `sendNumber` > 0: its flush is stamped into the peer's telemetry.
    void Send(int connection, std::uint8_t channel, std::span<const std::uint8_t> bytes,
              std::uint64_t sendNumber);
    void Disconnect(int connection, std::uint32_t code);
    // Forgets the connection at once (ENet tells it, unacknowledged, with `code`).
    void Drop(int connection, std::uint32_t code);
    // Sent at once, from the calling thread.
    void SendDatagram(NetAddress to, std::span<const std::uint8_t> bytes);

    // The events queued so far, oldest first, at most `max` of them.
    std::vector<Event> Take(std::size_t max);
    // A warning the thread wants written, and how many more it held back since the last one.
    struct Warning {
        std::string line;
        int heldBack = 0;
    };
    std::optional<Warning> TakeWarning();

    // Sends every peer, connected or not, a disconnection with `code`, gives them a moment to
    // acknowledge, and closes the socket. Queued commands are carried out first.
    void Close(std::uint32_t code);

    void SetAdmissionLimits(AdmissionLimits limits);
    // How often ENet pings an otherwise quiet peer (each ping refreshes its round-trip time);
    // 0: ENet's default.
    void SetPingInterval(std::uint32_t milliseconds) { _pingInterval = milliseconds; }

  private:
    struct Command;
    struct Connection {
        _ENetPeer* raw = nullptr;
        bool incoming = false;
        bool keyed = false;  // incoming: a control packet arrived
        double connectedAt = 0;
        std::string key;  // outgoing: presented as soon as ENet connects
        std::shared_ptr<PeerTelemetry> telemetry;
    };
    struct HostDeleter {
        void operator()(_ENetHost* host) const;
    };

    EnetHostThread(_ENetHost* host, const Clock& clock);
    void Queue(Command command);
    void WakeThread();
    void Run();
    void Wait(int milliseconds);
    void RunCommands();
    void Execute(Command& command, bool& sent);
    void ServiceHost();
    void OnEnetEvent(_ENetEvent& event);
    void OnConnect(_ENetPeer* raw, std::uint32_t data);
    void Forget(int connection);
    void CheckGate();
    void SampleHealth();
    void CloseHost(std::uint32_t code);
    void Push(Event event);
    void Warn(const std::function<std::string()>& makeLine);
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    int OnDatagram();
    int KeylessFrom(std::uint32_t host) const;

    const Clock& _clock;
    std::unique_ptr<_ENetHost, HostDeleter> _host;
    int _port = 0;
    int _wake = -1;  // an eventfd: commands are waiting, or it is time to close
    std::atomic<int> _lastConnection{0};
    std::atomic<bool> _discoveryEnabled{false};
    std::atomic<std::uint32_t> _pingInterval{0};

    // Shared with the polling thread, under _mutex.
    std::mutex _mutex;
    std::vector<Command> _commands;
    std::deque<Event> _events;
    std::size_t _queuedUnconnected = 0;
    std::size_t _queuedPackets = 0;
    std::optional<Warning> _warning;
    AdmissionLimits _limits;
    std::optional<std::uint32_t> _closeCode;

    // The thread's own.
    std::unordered_map<int, Connection> _connections;
    double _nextHealthSample = 0;
    std::uint32_t _appliedPingInterval = 0;
    bool _closing = false;
    std::thread _thread;
};

}  // namespace Brellix
