#pragma once

#include <CLI/CLI.hpp>

namespace Brellix {

// The program's subcommands (`brellix modules`, `brellix play`, ...). Each adds itself to the
// command line and, when chosen, stores its exit status in `exitCode`; main then runs it instead
// of the window.
void AddSubcommands(CLI::App& app, int& exitCode);

}  // namespace Brellix
