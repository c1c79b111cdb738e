#include "link/UDPClient.h"

#include <array>
#include <cstdio>
#include <string>

#include "link/Config.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace {

// A number of seconds as a person writes it: 3, not 3.000000.
std::string PlainNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

constexpr double IgnoredLogInterval = 5.0;  // seconds between lines about unasked answers

}  // namespace

// The port to bind, not the one requests go to: with bindPort 7010 and appPort 7002 the client
// binds 7010 and sends its requests to 7002.
int UDPClient::LocalPort() const {
    return Config::BindPort();
}

double UDPClient::Now() const {
    return Engine::Current().GetClock().Now();
}

void UDPClient::StartConnection() {
    // The connection's own start and the remote screen's both ask; only the first one counts,
    // so there is one discovery chain.
    if (!_manager || _state != State::Stopped || _problem == Problem::PortTaken)
        return;
    UDPConnection::StartConnection();
    if (StartError()) {
        SetProblem(Problem::PortTaken, StartError()->message);
        Log::Warning("El modo remoto no puede empezar: " + StartError()->message);
        return;
    }
    _manager->SetDiscoveryEnabled(isAutomatic);
    if (isAutomatic) {
        _state = State::Searching;
        SearchAfter(0);
    } else {
        _state = State::WaitingForAddress;
    }
}

void UDPClient::SearchAfter(double delay) {
    if (_chain)
        StopRoutine(_chain);
    _chain = StartRoutine(DiscoveryChain(delay));
}

Routine UDPClient::DiscoveryChain(double delay) {
    if (delay > 0)
        co_await WaitForSeconds{static_cast<float>(delay)};
    if (_state == State::Lost)
        _state = State::Searching;
    while (_state == State::Searching && _manager && _manager->DiscoveryEnabled()) {
        RetryGivenAddress(Now());
        SendDiscoveryRequest();
        co_await WaitForSeconds{static_cast<float>(Config::DiscoveryInterval) / 1000.0f};
    }
}

void UDPClient::SendDiscoveryRequest() {
    double now = Now();
    // Requests are queued in time order, so dropping from the front until one is recent enough
    // removes all the expired ones. At one request a second and a window of 3 seconds, about four
    // remain.
    while (!_requests.empty() && now - _requests.front().at > ReplyWindow)
        _requests.pop_front();
    std::uint64_t token = _tokens();
    // One code byte, then the token with its least significant byte first: token 0x0102 is sent as
    // 02 01 followed by six zero bytes. The hub echoes these bytes without interpreting them.
    std::array<std::uint8_t, 1 + TokenBytes> request{static_cast<std::uint8_t>(NetCode::Request)};
    for (std::size_t i = 0; i < TokenBytes; ++i)
        request[1 + i] = static_cast<std::uint8_t>(token >> (8 * i));
    _manager->SendDiscoveryRequest(request, Config::AppPort());
    _requests.push_back({token, now});
}

bool UDPClient::Asked(std::uint64_t token, double now) const {
    // The age is tested again here because the queue is pruned only when a request is sent, so it
    // can still hold an expired one.
    for (const SentRequest& sent : _requests)
        if (sent.token == token && now - sent.at <= ReplyWindow)
            return true;
    return false;
}

bool UDPClient::AskedRecently(double now) const {
    return !_requests.empty() && now - _requests.back().at <= ReplyWindow;
}

void UDPClient::Heard(const NetAddress& hub, bool echoed, double now) {
    // An echoing answer replaces a one-byte one; otherwise the first answer stays, kept fresh
    // while its hub goes on answering.
    if (!_answer || (echoed && !_answer->echoed)) {
        _answer = Answer{hub, now, now, echoed};
    } else if (_answer->address == hub && _answer->echoed == echoed) {
        _answer->last = now;
    }
}

void UDPClient::TakeAnswer(double now) {
    if (!_answer || _state != State::Searching || _retrying)
        return;
    if (now - _answer->last > ReplyWindow) {
        _answer.reset();
        return;
    }
    if (!_answer->echoed && now - _answer->first < Config::DiscoveryInterval / 1000.0)
        return;  // an echoing hub may still answer
    NetAddress hub = _answer->address;
    Log::Info("Recibido discovery response. Conectando a: " + hub.ToString());
    ConnectTo(hub);
}

void UDPClient::RetryGivenAddress(double now) {
    // A float's worth of slack: three one-second waits of the chain may add up to just under 3 s.
    constexpr double Slack = 1e-3;
    if (_givenAddress.empty() || _retrying || _state != State::Searching ||
        now - _lastRetry + Slack < Config::TryTimeoutConnection)
        return;
    _retrying = true;
    _lastRetry = now;
    _lookup = std::make_unique<HostLookup>(_givenAddress, Config::AppPort(), LookupLimit);
}

void UDPClient::ManualConnect(std::string_view address) {
    if (_state == State::Stopped)
        StartConnection();  // a screen may ask before the connection's own start step ran
    if (!_manager || _state == State::Stopped)
        return;
    if (_state == State::Resolving || _state == State::Connecting || _state == State::Connected) {
        Log::Info("Ya hay una conexión en curso; no se conecta a: " + std::string(address));
        return;
    }
    if (_retrying) {
        // One attempt at a time: the new address is tried as soon as this one ends.
        Log::Info("Ya hay una conexión en curso; se intentará después: " + std::string(address));
        _givenAddress = std::string(address);
        _lastRetry = -1e9;
        return;
    }
    if (_chain)
        StopRoutine(_chain);
    _chain = 0;
    _manager->SetDiscoveryEnabled(false);
    Log::Info("Intentando conectar a: " + std::string(address));
    _givenAddress = std::string(address);
    _lastRetry = Now();
    _state = State::Resolving;
    _lookup = std::make_unique<HostLookup>(_givenAddress, Config::AppPort(), LookupLimit);
    Update();  // a numeric address connects now, not a frame later
}

void UDPClient::Update() {
    UDPConnection::Update();
    if (_lookup) {
        if (std::optional<ErrorOr<NetAddress>> found = _lookup->Poll()) {
            std::unique_ptr<HostLookup> lookup = std::move(_lookup);
            Resolved(std::move(*found));
        }
    }
    if (_state == State::Searching) {
        double now = Now();
        TakeAnswer(now);
        RetryGivenAddress(now);
    }
}

void UDPClient::Resolved(ErrorOr<NetAddress> found) {
    if (_retrying) {
        if (found.IsError()) {
            RetryFailed(found.GetError().message);
            return;
        }
        _manager->Connect(found.Value(), Config::KeyConnection());
        return;
    }
    if (_state != State::Resolving)
        return;
    if (found.IsError()) {
        Log::Info(found.GetError().message);
        SetProblem(Problem::Unresolvable, found.GetError().message);
        OnPeerDisconnectedReason(DisconnectReason::UnknownHost);
        return;
    }
    ConnectTo(found.Value());
}

void UDPClient::RetryFailed(const std::string& why) {
    _retrying = false;
    // One line for a run of failed tries, not one every 3 s while the hub is away.
    if (!_retryFailing)
        Log::Info("No se pudo conectar a " + _givenAddress + " (" + why +
                  "); se sigue buscando y se vuelve a intentar cada " +
                  PlainNumber(Config::TryTimeoutConnection) + " segundos");
    _retryFailing = true;
}

void UDPClient::ConnectTo(const NetAddress& hub) {
    _state = State::Connecting;
    if (_chain)
        StopRoutine(_chain);
    _chain = 0;
    _requests.clear();  // answered: a later answer to them changes nothing
    _answer.reset();
    _manager->SetDiscoveryEnabled(false);
    _manager->Connect(hub, Config::KeyConnection());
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
    std::uint8_t response = 0;
    if (!reader.TryGetByte(response) || response != static_cast<std::uint8_t>(NetCode::Response))
        return;
    // Only one hub is taken: once connecting, other answers are not even looked at.
    if (_state != State::Searching || _manager->ConnectedPeersCount() > 0)
        return;
    double now = Now();
    if (reader.AvailableBytes() == 0 && remoteEndPoint.port == Config::AppPort() &&
        AskedRecently(now)) {
        Heard(remoteEndPoint, false, now);  // a hub built to echo nothing
        return;
    }
    std::uint64_t token = 0;
    if (!reader.TryGetULong(token) || !Asked(token, now)) {
        ++_ignored;
        if (now - _lastIgnoredLog >= IgnoredLogInterval) {
            Log::Info("Respuesta de descubrimiento no pedida de " + remoteEndPoint.ToString() +
                      ": ignorada (" + std::to_string(_ignored) + " en total)");
            _lastIgnoredLog = now;
        }
        return;
    }
    Heard(remoteEndPoint, true, now);
    TakeAnswer(now);
}

void UDPClient::OnPeerConnected(LinkPeer& peer) {
    _server = peer;
    _state = State::Connected;
    // Found by a retry of the given address, the search ends here.
    if (_chain)
        StopRoutine(_chain);
    _chain = 0;
    _manager->SetDiscoveryEnabled(false);
    _requests.clear();
    _answer.reset();
    _retrying = false;
    _retryFailing = false;
    SetProblem(Problem::None, {});
    Log::Info("Conectado sastifactoriamente a " + peer.Address().ToString());
    onConnectionStatus.Invoke(true);
}

void UDPClient::OnPeerDisconnected(LinkPeer&, const DisconnectInfo& disconnectInfo) {
    if (disconnectInfo.reason == DisconnectReason::ConnectionRejected)
        SetProblem(Problem::Refused,
                   "La central rechazó la conexión: la clave no coincide o ya tiene 16 módulos");
    else if (disconnectInfo.reason == DisconnectReason::UnknownHost)
        SetProblem(Problem::Unresolvable, "No se encuentra la dirección de la central");
    else if (_problem != Problem::PortTaken)
        SetProblem(Problem::None, {});
    if (_retrying && _state == State::Searching) {
        // While searching, the only attempt under way is the retry of the given address.
        RetryFailed(std::string(ReasonText(disconnectInfo.reason)));
        return;
    }
    OnPeerDisconnectedReason(disconnectInfo.reason);
}

// Also used for a failed name lookup, when there was never a peer. Discovery is turned on whatever
// isAutomatic says, so a client that began with a typed address goes on to search for a hub.
void UDPClient::OnPeerDisconnectedReason(DisconnectReason reason) {
    _server = nullptr;
    _state = State::Lost;
    _manager->SetDiscoveryEnabled(true);
    Log::Info("Desconectado del servidor: " + std::string(ReasonName(reason)) +
              ", intentando reconectar en " + PlainNumber(Config::TryTimeoutConnection) +
              " segundos...");
    SearchAfter(Config::TryTimeoutConnection);
    onConnectionStatus.Invoke(false);
}

void UDPClient::OnNetworkError(const NetAddress&, SocketError socketError) {
    Log::Info("Se produjo un error en la conexion: " + std::string(SocketErrorName(socketError)));
    _server = nullptr;
}

void UDPClient::SetProblem(Problem problem, std::string text) {
    _problem = problem;
    _problemText = std::move(text);
}

}  // namespace Brellix
