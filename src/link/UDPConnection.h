#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

#include "link/NetCode.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/log/RateLimitedLog.h"
#include "platform/net/LinkEndpoint.h"
#include "platform/net/LinkListener.h"

namespace Brellix {

// The one object through which the application uses the link: it owns the endpoint, polls it
// every frame, sends link messages and routes received ones by code to their listeners.
// At most one instance lives (main); it survives screen changes. Its endpoint comes from the
// LinkEndpointFactory that the engine's owner provided (Engine::Provide), so the same code runs on
// ENet in the application and on an in-memory network in tests.
class UDPConnection : public Component, public LinkListener {
  public:
    // Listeners take the sending peer, the message's payload and its receipt stamp (seconds on
    // the endpoint's clock, taken by the link adapter as the packet arrived).
    class DataReceiveEvent : public Event<LinkPeer&, std::uint64_t, double> {};
    using PayloadListener = std::function<void(LinkPeer&, std::uint64_t)>;

    // A discovery answer echoes at most this many bytes of the request's token.
    static constexpr std::size_t MaxDiscoveryToken = 16;

    ~UDPConnection() override;

    // The live instance; a plain connection on "-- UDP CONNECTION --" when there is none.
    static UDPConnection& main();
    // The live instance, or empty.
    static Ref<UDPConnection> Current();

    void AddListener(NetCode code, const Trackable& owner, PayloadListener listener);
    // For a listener that times what it receives.
    void AddTimedListener(NetCode code, const Trackable& owner,
                          DataReceiveEvent::Listener listener);

    virtual void StartConnection();
    virtual void StopConnection();
    virtual void SendData(NetCode code, std::uint64_t data, std::span<const Ref<LinkPeer>> peers);
    // One message to one peer; its send number (LinkPeer::SentAt tells when it left), 0 when it
    // was dropped.
    std::uint64_t SendData(NetCode code, std::uint64_t data, LinkPeer& peer);

    // The endpoint (tests and subclasses look at it); null on a destroyed duplicate.
    LinkEndpoint* Manager() const { return _manager.get(); }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // The port this end binds.
    virtual int LocalPort() const;
    // The creation step ran to the end (this is main, not a destroyed duplicate).
    bool IsMain() const { return _manager != nullptr; }
    // Why the last StartConnection could not open the endpoint; empty when it could.
    const std::optional<Error>& StartError() const { return _startError; }

    // Left unanswered here, a request expires: only the server end takes connections.
    void OnConnectionRequest(ConnectionRequest& request) override;
    void OnNetworkReceive(LinkPeer& peer, LinkReader& reader, DeliveryMethod method,
                          double receivedAt) override;
    void OnNetworkReceiveUnconnected(const NetAddress& remoteEndPoint, LinkReader& reader,
                                     UnconnectedMessageType messageType) override;

    std::unique_ptr<LinkEndpoint> _manager;

  private:
    std::map<NetCode, DataReceiveEvent> _dataEvents;
    std::optional<Error> _startError;
    RateLimitedLog _requestLog;
};

}  // namespace Brellix
