#pragma once

#include <CLI/CLI.hpp>

#include "app/CommandLine.h"

namespace Brellix {

// The program's subcommands (`brellix modules`, `brellix play`, ...). Each adds itself to the
// command line and, when chosen, stores its exit status in `exitCode`; main then runs it instead
// of the window. `commandLine` gives the settings a subcommand reads when it runs.
void AddSubcommands(CLI::App& app, int& exitCode, const CommandLine& commandLine);

}  // namespace Brellix
