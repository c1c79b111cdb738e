#include <CLI/CLI.hpp>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Subcommands.h"
#include "history/HistoryStore.h"
#include "history/PostgresDatabase.h"
#include "platform/cli/OptionCheck.h"
#include "platform/cli/SpanishCommandLine.h"
#include "platform/files/AppFolders.h"
#include "platform/log/Log.h"
#include "platform/log/LogFile.h"
#include "report/ReportPdf.h"
#include "screens/HubAddress.h"
#include "screens/RemoteScreen.h"
#include "scripted/WindowScript.h"

int main(int argc, char** argv) {
    using namespace Brellix;
    CLI::App app{"Brellix: entrenamiento de reacción con módulos de luz y toque", "brellix"};
    SpanishCommandLine::Prepare(app, "brellix " BRELLIX_VERSION);
    CommandLine commandLine(app);
    WindowScript script(app);
    std::string hub;
    app.add_option("--hub", hub,
                   "Abre la pantalla remota conectada a esta central, HOST[:PUERTO] (sin ella, el "
                   "remoto busca la central en la red)")
        ->check(OptionCheck::Form("una dirección HOST o HOST:PUERTO", [](const std::string& text) {
            return HubAddress::Parse(text).has_value();
        }));
    std::string history;
    app.add_option("--history", history,
                   "El historial de los atletas: un archivo SQLite "
                   "(~/.local/share/brellix/historial.sqlite3) o una dirección postgresql://");
    std::string club;
    app.add_option("--club", club,
                   "El servidor PostgreSQL del club con el que se sincroniza el historial, "
                   "postgresql://usuario@servidor/base (se recuerda en los ajustes)")
        ->check(OptionCheck::Form("una dirección postgresql://", [](const std::string& text) {
            return HistoryStore::IsServer(text);
        }));
    Subcommands subcommands(app, commandLine);
    if (auto ended = SpanishCommandLine::Parse(app, argc, argv))
        return *ended;

    // A report written on the way (the history's, the coach's console's) leaves cairo's and
    // fontconfig's caches: freed last, when nothing can write another.
    struct FontsReleasedAtExit {
        ~FontsReleasedAtExit() { ReportPdf::ReleaseFonts(); }
    } fonts;
    // The window and the subcommands alike: the log file, then the settings read once.
    LogFile log(AppFolders::State() / "brellix.log");
    auto settings = commandLine.Settings();
    // The command line, else the settings file, else the default file.
    if (!history.empty())
        settings.history = history;
    else if (settings.history.empty())
        settings.history = HistoryStore::DefaultPath().string();
    // The club given is remembered, without a password (that belongs in ~/.pgpass).
    if (!club.empty()) {
        const std::string kept = PostgresDatabase::WithoutPassword(club);
        if (kept != settings.club) {
            if (Status written = SettingsFile::Remember(commandLine.SettingsPath(), "club", kept);
                written.IsError())
                Log::Warning("No se pudo recordar el club en los ajustes: " +
                             written.GetError().message);
        }
        if (kept != club)
            Log::Info("La contraseña del club no se guarda en los ajustes; póngala en ~/.pgpass");
    }
    if (!club.empty())
        settings.club = club;
    if (subcommands.Chosen())
        return subcommands.Run(settings);
    auto options = commandLine.Options(settings);
    options.settings = settings;
    if (!hub.empty()) {
        if (!RemoteScreen::UseHub(hub, options.remote, options.settings.link))
            return 2;
        if (options.screen.empty())
            options.screen = RemoteScreen::Name;
    }
    FrameHooks hooks;
    options.frames = script.Register(hooks, options.frames);
    return Application::Run(options, hooks);
}
