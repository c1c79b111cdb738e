#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "history/HistoryLocation.h"

namespace Brellix {

// Adds `history` to `app`: list the athletes, show one athlete's sessions (or one session),
// export to CSV or to results workbooks, import a CSV. Once the command line is read, `pending`
// holds the chosen action; it returns the exit status (0; 1 when the store or a file failed, with
// the reason in Spanish on standard error). The store is the one `--history` names, else the
// program's (`configured`, read when the action runs: the top-level `--history`, the settings' or
// the default file), and so is the club.
CLI::App& AddHistoryCommand(CLI::App& app, std::function<int()>& pending,
                            std::function<HistoryLocation()> configured);

}  // namespace Brellix
