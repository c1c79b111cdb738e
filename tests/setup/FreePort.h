#pragma once

#include "link/Config.h"
#include "platform/net/FreePort.h"

namespace Brellix::Testing {

// Fresh link settings with the hub on a free port; returns that port (0 if none).
inline int UseFreeHubPort() {
    Config::Reset();
    const int port = FreeUdpPort();
    Config::Current().appPort = port;
    Config::Current().podsPort = 0;  // no phones' page on every interface unless a test asks
    return port;
}

}  // namespace Brellix::Testing
