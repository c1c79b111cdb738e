#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Brellix {

// An IPv4 address and UDP port. The host is kept in network byte order, as it travels.
struct NetAddress {
    std::uint32_t host = 0;
    std::uint16_t port = 0;

    // A dotted-quad address ("127.0.0.1"); no name lookup.
    static std::optional<NetAddress> Parse(std::string_view ip, int port);
    // The address alone, dotted.
    std::string Ip() const;
    // "address:port", the form every log line uses.
    std::string ToString() const;

    bool operator==(const NetAddress&) const = default;
};

}  // namespace Brellix
