#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/ErrorOr.h"
#include "platform/net/NetAddress.h"
#include "pods/PodConnectionGuard.h"
#include "pods/PodToken.h"
#include "pods/ServerRoutes.h"

struct lws;
struct lws_context;
struct lws_protocols;

namespace Brellix {

class PodBridge;
class PodPageSocket;
class LinkEndpointFactory;

// The phones' page and its WebSocket, served with libwebsockets on a thread of its own: the page
// and its assets come from inside the program, the WebSocket leads to the bridge, whose links
// reach the hub over the loopback link like any module's. Nothing here touches the engine: the
// thread owns the server, the bridge and their sockets, and the hub's side only reads counts.
class PodServer {
  public:
    struct Options {
        int port = 7080;
        std::string bind;  // an IPv4 address; empty: every interface
        NetAddress hub;    // where the bridge's links connect
        std::string key;   // the connection key they present
        // More pages and a WebSocket protocol on the same port (the coach's console); none: the
        // phones' page alone.
        std::shared_ptr<ServerRoutes> routes;
    };
    // WebSocket connections at once: one per module the hub admits, plus a few waiting to say
    // hello or to be told there is no room.
    static constexpr int MaxSockets = 16 + 4;

    // Said to every open page when the server closes (the hub's screen was left).
    static constexpr const char* ClosingText = "La central se cerró";

    // Binds the port and starts serving; an error (in Spanish) when the port cannot be had.
    static ErrorOr<std::unique_ptr<PodServer>> Start(Options options, PodToken token);
    ~PodServer();
    PodServer(const PodServer&) = delete;
    PodServer& operator=(const PodServer&) = delete;

    int Port() const { return _port; }
    const PodToken& Token() const { return _token; }
    // Phones whose page is connected, and phones the hub knows (connected or within their grace).
    int PagesPresent() const { return _pagesPresent; }
    int Pods() const { return _pods; }
    // What libwebsockets complained about since the last call, for the main thread to log.
    static std::vector<std::string> TakeComplaints();

  private:
    struct Tick;
    friend struct PodServerCallbacks;

    PodServer(Options options, PodToken token);
    Status Open();
    void Run();
    void Pump();
    PodPageSocket* PageOf(lws* wsi);
    PodPageSocket* RouteSocketOf(lws* wsi);

    Options _options;
    PodToken _token;
    MonotonicClock _clock;
    std::unique_ptr<LinkEndpointFactory> _endpoints;
    std::unique_ptr<PodBridge> _bridge;
    std::unique_ptr<Tick> _tick;
    std::unique_ptr<Tick> _guardTick;
    PodConnectionGuard _guard;  // touched on the service thread only
    lws_context* _context = nullptr;
    int _port = 0;
    // The open WebSockets, touched on the service thread only.
    std::unordered_map<lws*, std::unique_ptr<PodPageSocket>> _pages;
    // The routes' WebSockets, and the bodies of their HTTP replies being sent.
    std::unordered_map<lws*, std::unique_ptr<PodPageSocket>> _routeSockets;
    std::unordered_map<lws*, std::string> _replies;
    std::vector<lws_protocols> _protocols;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _farewell{false};  // the hub is closing: every page is told so
    std::atomic<int> _pagesOpen{0};
    bool _farewellSaid = false;  // on the service thread
    std::atomic<int> _pagesPresent{0};
    std::atomic<int> _pods{0};
    std::thread _thread;
};

}  // namespace Brellix
