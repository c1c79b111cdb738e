#pragma once

#include <CLI/CLI.hpp>
#include <functional>

#include "app/CommandLine.h"
#include "app/SettingsFile.h"
#include "history/HistoryLocation.h"
#include "probe/ProbeCommand.h"
#include "scripted/PlayCommand.h"
#include "sim/ModulesCommand.h"

namespace Brellix {

// The program's subcommands (`brellix modules`, `brellix play`, `brellix probe`,
// `brellix history`): each adds itself to the command line; when one is given, main runs it
// instead of the window, after the log file is open and the settings are read, like the window.
// Its options override the settings; `settings.history` is the store the program resolved.
class Subcommands {
  public:
    Subcommands(CLI::App& app, CommandLine& commandLine);
    Subcommands(const Subcommands&) = delete;
    Subcommands& operator=(const Subcommands&) = delete;

    // A subcommand was given.
    bool Chosen() const;
    // Runs it; its exit status.
    int Run(const SettingsFile::Values& settings);

  private:
    CLI::App* _modules;
    CLI::App* _play;
    CLI::App* _probe;
    CLI::App* _history;
    ModulesOptions _modulesOptions;
    PlayOptions _playOptions;
    ProbeOptions _probeOptions;
    std::function<int()> _historyAction;  // set when the command line chose one
    HistoryLocation _historyLocation;     // the program's store and club, for the history
};

}  // namespace Brellix
