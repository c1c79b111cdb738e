#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pods/PodSocket.h"

namespace Brellix {

// A second set of pages and a WebSocket protocol of their own, served by the phones' server on
// its thread: every path under Prefix() and every upgrade to Protocol() comes here, the phones'
// page never sees them. All calls are made on the server's thread.
class ServerRoutes {
  public:
    struct Request {
        std::string_view path;
        std::string peer;                                    // the client's IP address
        std::function<std::string(const char* name)> query;  // "k=" → its value, "" when absent
    };
    struct Reply {
        unsigned status = 200;
        std::string type;
        std::string body;
        std::string disposition;  // a download's Content-Disposition; empty for a page
    };

    virtual ~ServerRoutes() = default;

    virtual std::string_view Prefix() const = 0;
    virtual std::string_view Protocol() const = 0;
    // The longest frame a client may send on the protocol.
    virtual std::size_t MaxFrame() const = 0;

    virtual Reply Http(const Request& request, double now) = 0;
    // Why an upgrade to the protocol is refused (its status and body); none when it is allowed.
    virtual std::optional<Reply> Refuse(const Request& request, double now) = 0;
    virtual void Opened(PodSocket& socket, const Request& request, double now) = 0;
    virtual void Received(PodSocket& socket, std::string frame, double now) = 0;
    virtual void Closed(PodSocket& socket) = 0;
    // Called about every millisecond: the time to send what is waiting.
    virtual void Pump(double now) = 0;
};

}  // namespace Brellix
