#pragma once

#include <CLI/CLI.hpp>

#include "link/Config.h"

namespace Brellix {

// --pods-port and --pods-bind: where the phones' page is served while the hub screen is open.
void AddPodOptions(CLI::App& app, Config::Settings& settings);

}  // namespace Brellix
