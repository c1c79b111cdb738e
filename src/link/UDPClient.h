#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "link/UDPConnection.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "platform/net/HostLookup.h"

namespace Brellix {

// A remote phone's end of the link: finds a hub by discovery (or connects to a typed address),
// presents the key, keeps the hub's peer and searches again 3 s after losing it.
//
// It runs one discovery chain at a time, and acts only on a discovery response that answers one
// of its own requests of the last ReplyWindow seconds (each request carries a random token the
// hub sends back): a program that answers unasked gets no connection attempt, hence no key. The
// first answer is taken; while it is being connected to, every other answer and typed address is
// ignored. A typed name is looked up off the frame loop, within a time limit.
class UDPClient : public UDPConnection {
  public:
    class ConnectionStatusEvent : public Event<bool> {};

    enum class State {
        Stopped,
        WaitingForAddress,
        Searching,
        Resolving,
        Connecting,
        Connected,
        Lost
    };
    // Why the remote cannot work right now, for the screen to say.
    enum class Problem { None, PortTaken, Refused, Unresolvable };

    static constexpr double ReplyWindow = 3.0;  // seconds a request may be answered in
    static constexpr std::size_t TokenBytes = 8;
    static constexpr auto LookupLimit = std::chrono::seconds(5);

    ConnectionStatusEvent onConnectionStatus;
    bool isAutomatic = true;

    // Starts the link once; later calls change nothing.
    void StartConnection() override;
    // The remote screen passes the text of its address field. Ignored while a connection is
    // being made or is up.
    void ManualConnect(std::string_view address);
    using UDPConnection::SendData;
    // To the hub; nothing when not connected.
    void SendData(NetCode code, std::uint64_t data);

    Ref<LinkPeer> Server() const { return _server; }
    State GetState() const { return _state; }
    Problem GetProblem() const { return _problem; }
    // The last problem in words (empty when there is none).
    const std::string& ProblemText() const { return _problemText; }

  protected:
    void Update() override;
    int LocalPort() const override;
    void OnNetworkError(const NetAddress& endPoint, SocketError socketError) override;
    void OnNetworkReceiveUnconnected(const NetAddress& remoteEndPoint, LinkReader& reader,
                                     UnconnectedMessageType messageType) override;
    void OnPeerConnected(LinkPeer& peer) override;
    void OnPeerDisconnected(LinkPeer& peer, const DisconnectInfo& disconnectInfo) override;

  private:
    struct SentRequest {
        std::uint64_t token;
        double at;
    };

    // Replaces the discovery chain with one that starts after `delay` seconds.
    void SearchAfter(double delay);
    Routine DiscoveryChain(double delay);
    void SendDiscoveryRequest();
    // Whether `token` answers a request of the last ReplyWindow seconds.
    bool Asked(std::uint64_t token, double now) const;
    void ConnectTo(const NetAddress& hub);
    // The connection (or the attempt) is gone: search again after TryTimeoutConnection.
    void OnPeerDisconnectedReason(DisconnectReason reason);
    void SetProblem(Problem problem, std::string text);
    double Now() const;

    Ref<LinkPeer> _server;
    State _state = State::Stopped;
    Problem _problem = Problem::None;
    std::string _problemText;
    RoutineId _chain = 0;
    std::deque<SentRequest> _requests;
    std::mt19937_64 _tokens{std::random_device{}()};
    std::unique_ptr<HostLookup> _lookup;
    double _lastIgnoredLog = -1e9;
    int _ignored = 0;
};

}  // namespace Brellix
