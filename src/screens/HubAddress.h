#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Brellix {

// A hub's address as a person types it: a host name or IPv4 address, optionally ":PORT".
struct HubAddress {
    std::string host;
    std::optional<int> port;

    // Empty for text that is no such address (no host, a port outside 1..65535, more colons).
    static std::optional<HubAddress> Parse(std::string_view text);
};

}  // namespace Brellix
