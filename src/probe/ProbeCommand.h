#pragma once

#include <CLI/CLI.hpp>

#include "link/Config.h"

namespace Brellix {

struct ProbeOptions {
    int modules = 1;
    int pings = 50;
    int intervalMs = 100;  // between pings
    double wait = 60;      // seconds for the modules to join
    Config::Settings link;
};

// Adds `probe` and its options to `app`.
CLI::App& AddProbeCommand(CLI::App& app, ProbeOptions& options);

// Waits for the modules on the hub's port, measures each link and prints the table on standard
// output. Returns 0, 1 when the modules did not come (the reason on standard error) or the port
// cannot be opened.
int RunProbeCommand(const ProbeOptions& options);

}  // namespace Brellix
