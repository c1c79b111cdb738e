#include <CLI/CLI.hpp>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/LogFile.h"
#include "app/Subcommands.h"
#include "history/HistoryLocation.h"
#include "history/HistoryStore.h"
#include "platform/files/AppFolders.h"
#include "screens/RemoteScreen.h"

int main(int argc, char** argv) {
    using namespace Brellix;
    CLI::App app{"Brellix: reaction training with light-and-touch modules"};
    app.set_version_flag("--version", "brellix 0.1");
    CommandLine commandLine(app);
    int exitCode = 0;
    AddSubcommands(app, exitCode, commandLine);
    std::string hub;
    app.add_option("--hub", hub,
                   "Open the remote screen connected to this hub, HOST[:PORT] (without it the "
                   "remote finds a hub by discovery)");
    app.add_option("--history", HistoryLocation::Current(),
                   "Keep the athlete history here: a SQLite file (default "
                   "~/.local/share/brellix/historial.sqlite3) or a postgresql:// address");
    CLI11_PARSE(app, argc, argv);

    LogFile log(AppFolders::State() / "brellix.log");
    auto settings = commandLine.Settings();
    Config::Current() = settings.link;
    // The command line, else the settings file, else the default file.
    if (HistoryLocation::Current().empty())
        HistoryLocation::Current() =
            settings.history.empty() ? HistoryStore::DefaultPath().string() : settings.history;
    if (!app.get_subcommands().empty())
        return exitCode;
    auto options = commandLine.Options(settings);
    if (!hub.empty()) {
        if (!RemoteScreen::UseHub(hub))
            return 2;
        if (options.screen.empty())
            options.screen = RemoteScreen::Name;
    }
    return Application::Run(options);
}
