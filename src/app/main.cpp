#include <CLI/CLI.hpp>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/LogFile.h"
#include "app/Subcommands.h"
#include "platform/files/AppFolders.h"

int main(int argc, char** argv) {
    using namespace Brellix;
    CLI::App app{"Brellix: reaction training with light-and-touch modules"};
    app.set_version_flag("--version", "brellix 0.1");
    CommandLine commandLine(app);
    int exitCode = 0;
    AddSubcommands(app, exitCode);
    CLI11_PARSE(app, argc, argv);

    LogFile log(AppFolders::State() / "brellix.log");
    auto settings = commandLine.Settings();
    Config::Current() = settings.link;
    if (!app.get_subcommands().empty())
        return exitCode;
    return Application::Run(commandLine.Options(settings));
}
