#include "app/Subcommands.h"

namespace Brellix {

void AddSubcommands(CLI::App& app, int& exitCode) {
    // One line per subcommand, for example: AddModulesCommand(app, exitCode);
    (void)app;
    (void)exitCode;
}

}  // namespace Brellix
