#include "screens/HubAddress.h"

#include <charconv>

namespace Brellix {

std::optional<HubAddress> HubAddress::Parse(std::string_view text) {
    const auto colon = text.find(':');
    HubAddress address{std::string(text.substr(0, colon)), std::nullopt};
    if (address.host.empty() || address.host.find_first_of(" \t") != std::string::npos)
        return std::nullopt;
    if (colon == std::string_view::npos)
        return address;
    std::string_view digits = text.substr(colon + 1);
    int port = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
        port < 1 || port > 65535)
        return std::nullopt;
    address.port = port;
    return address;
}

}  // namespace Brellix
