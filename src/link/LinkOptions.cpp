#include "link/LinkOptions.h"

namespace Brellix {

void AddLinkOptions(CLI::App& app, Config::Settings& settings) {
    app.add_option("--port", settings.appPort, "UDP port of the hub's link")
        ->check(CLI::Range(1, 65535));
    app.add_option("--key", settings.keyConnection, "connection key presented to the hub")
        ->envname("BRELLIX_LINK_KEY");
    app.add_option("--broadcast", settings.broadcastAddress,
                   "address to which a remote broadcasts its discovery requests");
    app.add_option("--bind-port", settings.bindPort, "UDP port a remote binds (default: --port)")
        ->check(CLI::Range(1, 65535));
}

}  // namespace Brellix
