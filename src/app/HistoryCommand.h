#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

namespace Brellix {

// Adds `history` to `app`: list the athletes, show one athlete's sessions (or one session),
// export to CSV or to results workbooks, import a CSV. Once the command line is read, `pending`
// holds the chosen action; it returns the exit status (0; 1 when the store or a file failed, with
// the reason in Spanish on standard error). The store is the one `--history` names, else the
// settings' (`configured`, read when the action runs), else the default file.
CLI::App& AddHistoryCommand(CLI::App& app, std::function<int()>& pending,
                            std::function<std::string()> configured);

}  // namespace Brellix
