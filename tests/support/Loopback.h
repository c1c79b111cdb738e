/*
 * Builds a local address from a fixed literal, varying only the port.
 */
#pragma once

#include "platform/net/NetAddress.h"

namespace Brellix::Testing {

// 127.0.0.1 on `port`.
inline NetAddress Loopback(int port) {
    return *NetAddress::Parse("127.0.0.1", port);
}

}  // namespace Brellix::Testing
