#pragma once

#include <CLI/CLI.hpp>

namespace Brellix {

// Registers `history` on `app`: list the athletes, show one athlete's sessions (or one session),
// export to CSV or to results workbooks, import a CSV. Its exit status goes to `exitCode`
// (0; 1 when the store or a file failed, with the reason in Spanish on standard error).
void RegisterHistoryCommand(CLI::App& app, int& exitCode);

}  // namespace Brellix
