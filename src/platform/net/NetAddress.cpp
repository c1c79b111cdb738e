#include "platform/net/NetAddress.h"

#include <arpa/inet.h>

#include <string>

namespace Brellix {

std::optional<NetAddress> NetAddress::Parse(std::string_view ip, int port) {
    if (port < 0 || port > 65535)
        return std::nullopt;
    in_addr parsed{};
    if (inet_pton(AF_INET, std::string(ip).c_str(), &parsed) != 1)
        return std::nullopt;
    return NetAddress{parsed.s_addr, static_cast<std::uint16_t>(port)};
}

std::string NetAddress::Ip() const {
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = host;
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

std::string NetAddress::ToString() const {
    return Ip() + ":" + std::to_string(port);
}

}  // namespace Brellix
