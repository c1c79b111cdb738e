#pragma once

#include "link/Config.h"
#include "platform/net/FreePort.h"
#include "support/LinkSettings.h"

namespace Brellix::Testing {

// Fresh link settings with the hub on a free port; returns that port (0 if none).
inline int UseFreeHubPort() {
    ResetLinkSettings();
    const int port = FreeUdpPort();
    Config::Current().appPort = port;
    return port;
}

}  // namespace Brellix::Testing
