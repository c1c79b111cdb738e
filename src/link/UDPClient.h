#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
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
// It runs one discovery chain at a time. A response that echoes the token of one of its own
// requests of the last ReplyWindow seconds is taken at once; a response in the original one-byte
// form (a hub that echoes nothing) only from the hub port, while a request is recent, and only
// when no echoing response came within one discovery interval after it, so the token wins any
// race. While an answer is being connected to, every other answer and typed address is ignored.
//
// An address once given (typed, or --hub) is tried again every TryTimeoutConnection seconds
// while the remote searches after a loss, beside discovery, so a hub beyond the broadcast's reach
// is found again too. One connection attempt is under way at a time: an answer heard during an
// attempt to the given address waits for that attempt to fail. A typed name is looked up off the
// frame loop, within a time limit.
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
    // A hub that answered discovery, not yet connected to.
    struct Answer {
        NetAddress address;
        double first;  // when it was first heard
        double last;   // when it was last heard
        bool echoed;   // carried the token of a recent request
    };

    // Replaces the discovery chain with one that starts after `delay` seconds.
    void SearchAfter(double delay);
    Routine DiscoveryChain(double delay);
    void SendDiscoveryRequest();
    // Whether `token` answers a request of the last ReplyWindow seconds.
    bool Asked(std::uint64_t token, double now) const;
    // Whether any request of the last ReplyWindow seconds may still be answered.
    bool AskedRecently(double now) const;
    void Heard(const NetAddress& hub, bool echoed, double now);
    // Connects to the answer heard, once it may be taken and no other attempt is under way.
    void TakeAnswer(double now);
    // While searching: the given address again, once TryTimeoutConnection has passed since the
    // last try and no attempt is under way.
    void RetryGivenAddress(double now);
    void ConnectTo(const NetAddress& hub);
    // The lookup of a typed name ended.
    void Resolved(ErrorOr<NetAddress> found);
    // A retry of the given address failed; the remote keeps searching.
    void RetryFailed(const std::string& why);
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
    std::string _givenAddress;  // typed or --hub; empty when discovery alone finds the hub
    bool _retrying = false;     // an attempt at _givenAddress runs beside the search
    double _lastRetry = -1e9;
    bool _retryFailing = false;  // the last retry failed; logged once until connected
    std::optional<Answer> _answer;
    double _lastIgnoredLog = -1e9;
    int _ignored = 0;
};

}  // namespace Brellix
