#include "pods/PodOptions.h"

#include "platform/cli/OptionCheck.h"

namespace Brellix {

void AddPodOptions(CLI::App& app, Config::Settings& settings) {
    app.add_option("--pods-port", settings.podsPort,
                   "Puerto TCP de la página de los teléfonos (7080; 0: sin página)")
        ->check(OptionCheck::Whole(0, 65535));
    app.add_option("--pods-bind", settings.podsBind,
                   "Dirección IPv4 en la que escucha la página de los teléfonos (todas)")
        ->check(OptionCheck::Ipv4());
}

}  // namespace Brellix
