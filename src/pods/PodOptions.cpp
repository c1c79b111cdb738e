#include "pods/PodOptions.h"

namespace Brellix {

void AddPodOptions(CLI::App& app, Config::Settings& settings) {
    app.add_option("--pods-port", settings.podsPort,
                   "TCP port of the phones' page (default 7080; 0: no page)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--pods-bind", settings.podsBind,
                   "IPv4 address the phones' page binds (default: every interface)")
        ->check(CLI::ValidIPV4);
}

}  // namespace Brellix
