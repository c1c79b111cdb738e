#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

namespace Brellix {

// Registers `history` on `app`: list the athletes, show one athlete's sessions (or one session),
// export to CSV or to results workbooks, import a CSV. Its exit status goes to `exitCode`
// (0; 1 when the store or a file failed, with the reason in Spanish on standard error). The store
// is the one `--history` names, else the settings' (`configured`, read when the command runs),
// else the default file.
void RegisterHistoryCommand(CLI::App& app, int& exitCode, std::function<std::string()> configured);

}  // namespace Brellix
