#pragma once

#include <CLI/CLI.hpp>

#include "link/Config.h"

namespace Brellix {

// The link settings on a command line: --port, --key, --broadcast, --bind-port. The key can also
// come from BRELLIX_LINK_KEY, so it need not be visible in the process list.
void AddLinkOptions(CLI::App& app, Config::Settings& settings);

}  // namespace Brellix
