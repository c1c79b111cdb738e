#include "pods/PodServer.h"

#include <arpa/inet.h>
#include <libwebsockets.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <regex>

#include "platform/net/EnetEndpoint.h"
#include "pods/PodBridge.h"
#include "pods/PodMessage.h"
#include "pods/PodPage.h"
#include "pods/PodPageSocket.h"

namespace Brellix {

namespace {

constexpr const char* PodProtocol = "brellix-pod";
// How often the bridge's links are serviced, in microseconds.
constexpr lws_usec_t PumpInterval = 1000;

// libwebsockets' complaints, kept for the hub's main thread, which alone writes the log. Its log
// callback is process-wide and carries no context, so the queue is too; it is bounded.
struct Complaints {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::size_t dropped = 0;
};

Complaints& LwsComplaints() {
    static Complaints complaints;
    return complaints;
}

void KeepLwsLog(int, const char* line) {
    // Anything shaped like a token or a pod identity is blanked before it is kept.
    static const std::regex secret("[0-9a-fA-F]{32}");
    std::string text = std::regex_replace(std::string(line), secret, "…");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    Complaints& complaints = LwsComplaints();
    std::lock_guard lock(complaints.mutex);
    if (complaints.lines.size() >= 32) {
        ++complaints.dropped;
        return;
    }
    complaints.lines.push_back("Servidor de teléfonos: " + text);
}

std::string Identity() {
    return PodToken::Make().Text();
}

}  // namespace

struct PodServer::Tick {
    lws_sorted_usec_list_t sul;  // first, so the timer's pointer is the Tick's
    PodServer* server;
};

namespace {

// What libwebsockets keeps for each HTTP request: the body being sent.
struct PerSession {
    std::string_view body;
};

constexpr const char* MethodNotAllowedText = "Método no admitido: la página solo se pide con GET.";
constexpr const char* TooManyTokensText =
    "Demasiados intentos con un enlace no válido: espere unos segundos y escanee otra vez el "
    "código del panel «Añadir teléfono».";
// How often connections are checked for a request that takes too long, in microseconds.
constexpr lws_usec_t GuardInterval = 100'000;

// The connection's peer (IPv4, network order); 0 when it cannot be told.
std::uint32_t PeerAddress(lws* wsi) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = lws_get_socket_fd(wsi);
    if (fd < 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sin_family != AF_INET)
        return 0;
    return peer.sin_addr.s_addr;
}

}  // namespace

struct PodServerCallbacks {
    // Sends a whole small response (headers and body) for an HTTP request.
    static int Respond(lws* wsi, PerSession& state, unsigned status, std::string_view type,
                       std::string_view body, bool head = false, const char* allow = nullptr,
                       std::string_view disposition = {}) {
        unsigned char buffer[LWS_PRE + 2048];
        unsigned char* start = buffer + LWS_PRE;
        unsigned char* p = start;
        unsigned char* end = buffer + sizeof buffer - 1;
        auto header = [&](const char* name, std::string_view value) {
            return lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>(name),
                                               reinterpret_cast<const unsigned char*>(value.data()),
                                               static_cast<int>(value.size()), &p, end) == 0;
        };
        std::string mime(type);
        if (lws_add_http_common_headers(wsi, status, mime.c_str(), body.size(), &p, end) ||
            !header("content-security-policy:", PodPage::ContentSecurityPolicy) ||
            !header("x-content-type-options:", "nosniff") || !header("x-frame-options:", "DENY") ||
            !header("referrer-policy:", "no-referrer") || !header("cache-control:", "no-store") ||
            (allow && !header("allow:", allow)) ||
            (!disposition.empty() && !header("content-disposition:", disposition)) ||
            lws_finalize_write_http_header(wsi, start, &p, end))
            return 1;
        state.body = head ? std::string_view() : body;
        lws_callback_on_writable(wsi);
        return 0;
    }

    // Whether the request carries this screen's token. A wrong one counts against its address,
    // which after a few in a short while is not heard for some seconds, right token or not.
    enum class Token { Right, Wrong, TooMany };
    static Token TokenPresented(lws* wsi, PodServer& server) {
        const std::uint32_t address = PeerAddress(wsi);
        const double now = server._clock.Now();
        if (!server._guard.MayTryToken(address, now))
            return Token::TooMany;
        char buffer[128];
        const char* value = lws_get_urlarg_by_name(wsi, "k=", buffer, sizeof buffer);
        if (value && server._token.Matches(value)) {
            server._guard.RightToken(address, now);
            return Token::Right;
        }
        server._guard.WrongToken(address, now);
        return Token::Wrong;
    }

    static ServerRoutes::Request RouteRequest(lws* wsi, std::string_view path) {
        char peer[64] = {};
        lws_get_peer_simple(wsi, peer, sizeof peer);
        return {path, peer, [wsi](const char* name) {
                    char buffer[128];
                    const char* value = lws_get_urlarg_by_name(wsi, name, buffer, sizeof buffer);
                    return std::string(value ? value : "");
                }};
    }

    static bool RoutedPath(const PodServer& server, std::string_view path) {
        if (!server._options.routes)
            return false;
        std::string_view prefix = server._options.routes->Prefix();
        return path == prefix || (path.starts_with(prefix) && path.size() > prefix.size() &&
                                  path[prefix.size()] == '/');
    }

    static int RouteHttp(lws* wsi, PodServer& server, PerSession& state, std::string_view path,
                         bool head) {
        ServerRoutes::Reply reply =
            server._options.routes->Http(RouteRequest(wsi, path), server._clock.Now());
        std::string& body = server._replies[wsi] = std::move(reply.body);
        return Respond(wsi, state, reply.status, reply.type, body, head, nullptr,
                       reply.disposition);
    }

    static int Http(lws* wsi, PodServer& server, PerSession& state, std::string_view path) {
        server._guard.RequestCame(wsi);
        char* uri = nullptr;
        int uriLength = 0;
        const int method = lws_http_get_uri_and_method(wsi, &uri, &uriLength);
        const bool head = method == LWSHUMETH_HEAD;
        if (method != LWSHUMETH_GET && !head)
            return Respond(wsi, state, HTTP_STATUS_METHOD_NOT_ALLOWED, "text/plain; charset=utf-8",
                           MethodNotAllowedText, false, "GET, HEAD");
        auto respond = [&](unsigned status, std::string_view type, std::string_view body) {
            return Respond(wsi, state, status, type, body, head);
        };
        if (RoutedPath(server, path))
            return RouteHttp(wsi, server, state, path, head);
        if (path == "/pod.js")
            return respond(HTTP_STATUS_OK, "text/javascript", PodPage::Script());
        if (path == "/pod.css")
            return respond(HTTP_STATUS_OK, "text/css", PodPage::Style());
        if (path == "/icon.svg")
            return respond(HTTP_STATUS_OK, "image/svg+xml", PodPage::Icon());
        if (path != "/")
            return respond(HTTP_STATUS_NOT_FOUND, "text/html; charset=utf-8", PodPage::NotFound());
        switch (TokenPresented(wsi, server)) {
            case Token::Right:
                return respond(HTTP_STATUS_OK, "text/html; charset=utf-8", PodPage::Html());
            case Token::Wrong:
                return respond(HTTP_STATUS_FORBIDDEN, "text/html; charset=utf-8",
                               PodPage::Forbidden());
            case Token::TooMany:
                break;
        }
        return respond(429, "text/plain; charset=utf-8", TooManyTokensText);
    }

    // A request libwebsockets cannot read as HTTP (a method it does not know, or no request at
    // all) comes here as raw bytes: it is answered like any refused request, with the same
    // headers, and closed.
    static int RefuseRaw(lws* wsi, std::string_view received) {
        std::size_t word = 0;
        while (word < received.size() && received[word] >= 'A' && received[word] <= 'Z')
            ++word;
        const bool method = word > 0 && word < received.size() && received[word] == ' ';
        const std::string_view body = method ? std::string_view(MethodNotAllowedText)
                                             : std::string_view("Petición no válida.");
        std::string response = method ? "HTTP/1.1 405 Method Not Allowed\r\nallow: GET, HEAD\r\n"
                                      : "HTTP/1.1 400 Bad Request\r\n";
        response += "content-type: text/plain; charset=utf-8\r\ncontent-length: " +
                    std::to_string(body.size()) +
                    "\r\ncontent-security-policy: " + std::string(PodPage::ContentSecurityPolicy) +
                    "\r\nx-content-type-options: nosniff\r\nx-frame-options: DENY\r\n"
                    "referrer-policy: no-referrer\r\ncache-control: no-store\r\n"
                    "server: Brellix\r\nconnection: close\r\n\r\n" +
                    std::string(body);
        std::vector<unsigned char> out(LWS_PRE + response.size());
        std::memcpy(out.data() + LWS_PRE, response.data(), response.size());
        lws_write(wsi, out.data() + LWS_PRE, response.size(), LWS_WRITE_RAW);
        return -1;
    }

    // A keep-alive connection's next request has its few seconds from now.
    static int Completed(lws* wsi, PodServer& server) {
        if (lws_http_transaction_completed(wsi))
            return -1;
        server._guard.Awaiting(wsi, server._clock.Now());
        return 0;
    }

    // A browser names the page that opens a WebSocket; only our own page may open one.
    static bool SameOrigin(lws* wsi) {
        char origin[300] = {};
        char host[256] = {};
        if (lws_hdr_total_length(wsi, WSI_TOKEN_ORIGIN) <= 0)
            return true;  // not a browser
        if (lws_hdr_copy(wsi, origin, sizeof origin, WSI_TOKEN_ORIGIN) <= 0 ||
            lws_hdr_copy(wsi, host, sizeof host, WSI_TOKEN_HOST) <= 0)
            return false;
        return std::string_view(origin) == "http://" + std::string(host);
    }

    // An upgrade is allowed to a WebSocket on /ws, in our protocol alone, with the token, while
    // there is room.
    static int ConfirmUpgrade(lws* wsi, PodServer& server, const char* upgrade) {
        server._guard.RequestCame(wsi);
        char path[64] = {};
        char protocol[64] = {};
        if (ServerRoutes* routes = server._options.routes.get();
            routes && lws_hdr_copy(wsi, protocol, sizeof protocol, WSI_TOKEN_PROTOCOL) > 0 &&
            std::string_view(protocol) == routes->Protocol()) {
            const bool pathOk = lws_hdr_copy(wsi, path, sizeof path, WSI_TOKEN_GET_URI) > 0 &&
                                RoutedPath(server, path);
            std::optional<ServerRoutes::Reply> refusal;
            if (!upgrade || std::strcmp(upgrade, "websocket") != 0 || !pathOk || !SameOrigin(wsi))
                refusal =
                    ServerRoutes::Reply{HTTP_STATUS_FORBIDDEN, "", PodPage::ForbiddenText, ""};
            else
                refusal = routes->Refuse(RouteRequest(wsi, path), server._clock.Now());
            if (!refusal)
                return 0;
            lws_return_http_status(wsi, refusal->status, refusal->body.c_str());
            return 1;
        }
        bool pathOk = lws_hdr_copy(wsi, path, sizeof path, WSI_TOKEN_GET_URI) > 0 &&
                      std::strcmp(path, "/ws") == 0;
        bool protocolOk = lws_hdr_copy(wsi, protocol, sizeof protocol, WSI_TOKEN_PROTOCOL) > 0 &&
                          std::strcmp(protocol, PodProtocol) == 0;
        const char* refusal = nullptr;
        unsigned status = HTTP_STATUS_FORBIDDEN;
        if (!upgrade || std::strcmp(upgrade, "websocket") != 0 || !pathOk || !protocolOk ||
            !SameOrigin(wsi)) {
            refusal = PodPage::ForbiddenText;
        } else if (Token token = TokenPresented(wsi, server); token != Token::Right) {
            status = token == Token::TooMany ? 429 : HTTP_STATUS_FORBIDDEN;
            refusal = token == Token::TooMany ? TooManyTokensText : PodPage::ForbiddenText;
        } else if (server._pages.size() >= PodServer::MaxSockets) {
            status = HTTP_STATUS_SERVICE_UNAVAILABLE;
            refusal = PodPage::FullText;
        }
        if (!refusal)
            return 0;
        lws_return_http_status(wsi, status, refusal);
        return 1;
    }

    static int Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                        std::size_t length) {
        auto* server = static_cast<PodServer*>(lws_context_user(lws_get_context(wsi)));
        auto* state = static_cast<PerSession*>(user);
        switch (reason) {
            case LWS_CALLBACK_SERVER_NEW_CLIENT_INSTANTIATED: {
                // Past its address's share, a connection takes the place of that address's
                // oldest idle one, or is closed at once.
                const PodConnectionGuard::Admission admission =
                    server->_guard.Admit(wsi, PeerAddress(wsi), server->_clock.Now());
                if (admission.evicted)
                    lws_set_timeout(static_cast<lws*>(const_cast<void*>(admission.evicted)),
                                    PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
                return admission.admitted ? 0 : -1;
            }
            case LWS_CALLBACK_RAW_RX:
                return RefuseRaw(wsi, std::string_view(static_cast<const char*>(in), length));
            case LWS_CALLBACK_WSI_DESTROY:
                server->_guard.Closed(wsi);
                return 0;
            case LWS_CALLBACK_HTTP:
                return Http(wsi, *server, *state,
                            std::string_view(static_cast<const char*>(in),
                                             in ? std::strlen(static_cast<const char*>(in)) : 0));
            case LWS_CALLBACK_HTTP_WRITEABLE: {
                if (state->body.empty())
                    return Completed(wsi, *server);
                std::vector<unsigned char> body(LWS_PRE + state->body.size());
                std::memcpy(body.data() + LWS_PRE, state->body.data(), state->body.size());
                state->body = {};
                server->_replies.erase(wsi);
                if (lws_write(wsi, body.data() + LWS_PRE, body.size() - LWS_PRE,
                              LWS_WRITE_HTTP_FINAL) < 0)
                    return -1;
                return Completed(wsi, *server);
            }
            case LWS_CALLBACK_HTTP_CONFIRM_UPGRADE:
                return ConfirmUpgrade(wsi, *server, static_cast<const char*>(in));
            case LWS_CALLBACK_CLOSED_HTTP:
                server->_replies.erase(wsi);
                return 0;
            case LWS_CALLBACK_ESTABLISHED: {
                server->_guard.RequestCame(wsi);  // a WebSocket: timed by its pings from now
                if (ServerRoutes* routes = server->_options.routes.get();
                    routes && lws_get_protocol(wsi) &&
                    routes->Protocol() == lws_get_protocol(wsi)->name) {
                    auto& socket = server->_routeSockets[wsi];
                    socket = std::make_unique<PodPageSocket>(wsi, routes->MaxFrame());
                    char path[64] = {};
                    lws_hdr_copy(wsi, path, sizeof path, WSI_TOKEN_GET_URI);
                    routes->Opened(*socket, RouteRequest(wsi, path), server->_clock.Now());
                    return 0;
                }
                ++server->_pagesOpen;
                auto& page = server->_pages[wsi];
                page = std::make_unique<PodPageSocket>(wsi);
                server->_bridge->Open(*page, server->_clock.Now());
                return 0;
            }
            case LWS_CALLBACK_RECEIVE: {
                if (PodPageSocket* socket = server->RouteSocketOf(wsi)) {
                    if (lws_frame_is_binary(wsi) ||
                        !socket->Append(static_cast<const char*>(in), length)) {
                        lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, nullptr, 0);
                        return -1;
                    }
                    if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0)
                        server->_options.routes->Received(*socket, socket->TakeFrame(),
                                                          server->_clock.Now());
                    return 0;
                }
                PodPageSocket* page = server->PageOf(wsi);
                if (!page || lws_frame_is_binary(wsi) ||
                    !page->Append(static_cast<const char*>(in), length)) {
                    lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, nullptr, 0);
                    return -1;  // that connection only
                }
                if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0)
                    server->_bridge->Receive(*page, page->TakeFrame(), server->_clock.Now());
                return 0;
            }
            case LWS_CALLBACK_SERVER_WRITEABLE: {
                if (PodPageSocket* socket = server->RouteSocketOf(wsi))
                    return socket->Write();
                PodPageSocket* page = server->PageOf(wsi);
                return page ? page->Write() : -1;
            }
            case LWS_CALLBACK_CLOSED:
                if (auto routed = server->_routeSockets.find(wsi);
                    routed != server->_routeSockets.end()) {
                    server->_options.routes->Closed(*routed->second);
                    server->_routeSockets.erase(routed);
                    return 0;
                }
                if (auto found = server->_pages.find(wsi); found != server->_pages.end()) {
                    server->_bridge->Closed(*found->second, server->_clock.Now());
                    server->_pages.erase(found);
                    --server->_pagesOpen;
                }
                return 0;
            default:
                return 0;
        }
    }

    static void Tick(lws_sorted_usec_list_t* sul) {
        PodServer& server = *reinterpret_cast<PodServer::Tick*>(sul)->server;
        server.Pump();
        lws_sul_schedule(server._context, 0, sul, &PodServerCallbacks::Tick, PumpInterval);
    }

    // Connections that have not brought their request in time are closed, whatever they sent.
    static void Guard(lws_sorted_usec_list_t* sul) {
        PodServer& server = *reinterpret_cast<PodServer::Tick*>(sul)->server;
        for (PodConnectionGuard::Connection late : server._guard.Overdue(server._clock.Now())) {
            lws_set_timeout(static_cast<lws*>(const_cast<void*>(late)), PENDING_TIMEOUT_USER_OK,
                            LWS_TO_KILL_ASYNC);
            server._guard.RequestCame(late);  // asked to close once
        }
        lws_sul_schedule(server._context, 0, sul, &PodServerCallbacks::Guard, GuardInterval);
    }
};

namespace {

std::vector<lws_protocols> Protocols(const ServerRoutes* routes) {
    std::vector<lws_protocols> protocols{
        {"http", &PodServerCallbacks::Callback, sizeof(PerSession), 0, 0, nullptr, 0},
        {PodProtocol, &PodServerCallbacks::Callback, sizeof(PerSession), PodMessage::MaxLength, 0,
         nullptr, PodMessage::MaxLength}};
    if (routes)
        protocols.push_back({routes->Protocol().data(), &PodServerCallbacks::Callback,
                             sizeof(PerSession), routes->MaxFrame(), 0, nullptr,
                             routes->MaxFrame()});
    protocols.push_back({nullptr, nullptr, 0, 0, 0, nullptr, 0});
    return protocols;
}

// A silent WebSocket is pinged after 10 s and dropped after 25 s.
const lws_retry_bo_t IdlePolicy = {nullptr, 0, 0, 10, 25, 0};

}  // namespace

ErrorOr<std::unique_ptr<PodServer>> PodServer::Start(Options options, PodToken token) {
    std::unique_ptr<PodServer> server(new PodServer(std::move(options), std::move(token)));
    TRY(server->Open());
    server->_thread = std::thread([raw = server.get()] { raw->Run(); });
    return server;
}

PodServer::PodServer(Options options, PodToken token)
    : _options(std::move(options)),
      _token(std::move(token)),
      _endpoints(std::make_unique<EnetEndpointFactory>(_clock)),
      _bridge(std::make_unique<PodBridge>(*_endpoints, _options.hub, _options.key, Identity)),
      _tick(std::make_unique<Tick>()),
      _guardTick(std::make_unique<Tick>()) {}

Status PodServer::Open() {
    lws_set_log_level(LLL_ERR, KeepLwsLog);
    lws_context_creation_info info{};
    info.port = _options.port;
    info.iface = _options.bind.empty() ? nullptr : _options.bind.c_str();
    _protocols = Protocols(_options.routes.get());
    info.protocols = _protocols.data();
    info.user = this;
    // What is not HTTP at all comes to the raw callback, to be refused in our own words.
    info.options = LWS_SERVER_OPTION_VALIDATE_UTF8 | LWS_SERVER_OPTION_DISABLE_IPV6 |
                   LWS_SERVER_OPTION_FALLBACK_TO_APPLY_LISTEN_ACCEPT_CONFIG;
    info.retry_and_idle_policy = &IdlePolicy;
    // A request that takes longer than the guard's few seconds is closed by the guard; this is
    // libwebsockets' own limit for what it waits on.
    info.timeout_secs = 10;
    // Bounds a flood of connections, with room to hold a crowd of them for the guard's few
    // seconds while phones still find a place.
    info.fd_limit_per_thread = 400;
    info.max_http_header_data = 2048;  // longer request headers are refused
    // A connection holds a header buffer (2 KiB) while its request comes: one for nearly every
    // connection, so those who hold theirs do not starve a phone.
    info.max_http_header_pool = 320;
    info.server_string = "Brellix";
    _context = lws_create_context(&info);
    if (!_context)
        return Error{"no se pudo abrir el puerto " + std::to_string(_options.port) +
                     " para los teléfonos (¿lo usa otro programa?)"};
    _port = _options.port;
    _tick->server = this;
    lws_sul_schedule(_context, 0, &_tick->sul, &PodServerCallbacks::Tick, PumpInterval);
    _guardTick->server = this;
    lws_sul_schedule(_context, 0, &_guardTick->sul, &PodServerCallbacks::Guard, GuardInterval);
    return {};
}

PodServer::~PodServer() {
    // Every page hears the hub leave before the server stops (a moment at most).
    _farewell = true;
    if (_context) {
        lws_cancel_service(_context);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (_pagesOpen > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    _stop = true;
    if (_context)
        lws_cancel_service(_context);
    if (_thread.joinable())
        _thread.join();
    if (_context) {
        lws_sul_cancel(&_tick->sul);
        lws_sul_cancel(&_guardTick->sul);
        lws_context_destroy(_context);  // closes the pages; the bridge hears of each
    }
    _bridge.reset();  // its links tell the hub the modules have gone
}

std::vector<std::string> PodServer::TakeComplaints() {
    Complaints& complaints = LwsComplaints();
    std::lock_guard lock(complaints.mutex);
    std::vector<std::string> lines(complaints.lines.begin(), complaints.lines.end());
    complaints.lines.clear();
    if (complaints.dropped > 0)
        lines.push_back("Servidor de teléfonos: " + std::to_string(complaints.dropped) +
                        " avisos más omitidos");
    complaints.dropped = 0;
    return lines;
}

void PodServer::Run() {
    while (!_stop) {
        if (lws_service(_context, 0) < 0)
            break;
    }
}

PodPageSocket* PodServer::RouteSocketOf(lws* wsi) {
    auto found = _routeSockets.find(wsi);
    return found == _routeSockets.end() ? nullptr : found->second.get();
}

PodPageSocket* PodServer::PageOf(lws* wsi) {
    auto found = _pages.find(wsi);
    return found == _pages.end() ? nullptr : found->second.get();
}

void PodServer::Pump() {
    if (_farewell && !_farewellSaid) {
        _farewellSaid = true;
        for (auto& [wsi, page] : _pages)
            page->Close(ClosingText);
    }
    _bridge->Pump(_clock.Now());
    if (_options.routes)
        _options.routes->Pump(_clock.Now());
    _pagesPresent = static_cast<int>(_bridge->PagesPresent());
    _pods = static_cast<int>(_bridge->Pods());
}

}  // namespace Brellix
