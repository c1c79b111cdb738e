#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/ErrorOr.h"
#include "platform/net/NetAddress.h"

namespace Brellix {

// Turns a host name into an IPv4 address without holding up the frame loop: the system's
// resolver (which may wait seconds for a name server) runs on a thread of its own, and the frame
// asks Poll() whether the answer is there. Past the time limit the lookup counts as failed; a
// resolver still busy then finishes alone and its answer is dropped. A dotted-quad address is
// answered at once, with no thread.
//
// Names under the reserved ".invalid" domain are refused at once: they never resolve, and asking a
// name server about them only leaks what was typed.
class HostLookup {
  public:
    // The address of `host` (network byte order), or none with the reason in `failure`. Runs on
    // the lookup's thread; the system's resolver unless a test brings its own.
    using Resolver =
        std::function<std::optional<std::uint32_t>(const std::string& host, std::string& failure)>;
    static std::optional<std::uint32_t> SystemResolver(const std::string& host,
                                                       std::string& failure);

    HostLookup(std::string host, int port, std::chrono::milliseconds limit,
               Resolver resolver = &SystemResolver);
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // None while the lookup runs; then the address, or why there is none (in Spanish).
    std::optional<ErrorOr<NetAddress>> Poll();

    const std::string& Host() const { return _host; }

  private:
    struct Shared;

    std::string _host;
    int _port;
    std::chrono::steady_clock::time_point _deadline;
    std::shared_ptr<Shared> _shared;
    std::optional<NetAddress> _immediate;
};

}  // namespace Brellix
