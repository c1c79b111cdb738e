#include "app/Subcommands.h"

#include <memory>

#include "app/HistoryCommand.h"
#include "app/PlayCommand.h"
#include "sim/ModulesCommand.h"

namespace Brellix {

void AddSubcommands(CLI::App& app, int& exitCode, const CommandLine& commandLine) {
    // One registration per subcommand; its options live as long as its callback.
    auto modules = std::make_shared<ModulesOptions>();
    AddModulesCommand(app, *modules).callback([modules, &exitCode] {
        exitCode = RunModulesCommand(*modules);
    });
    RegisterPlayCommand(app, exitCode);
    RegisterHistoryCommand(app, exitCode,
                           [&commandLine] { return commandLine.Settings().history; });
}

}  // namespace Brellix
