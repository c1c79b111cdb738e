#include "app/Subcommands.h"

#include "app/HistoryCommand.h"
#include "link/LinkOptions.h"
#include "platform/log/Log.h"

namespace Brellix {

Subcommands::Subcommands(CLI::App& app, CommandLine& commandLine)
    : _modules(&AddModulesCommand(app, _modulesOptions)),
      _play(&AddPlayCommand(app, _playOptions)),
      _probe(&AddProbeCommand(app, _probeOptions)),
      _history(&AddHistoryCommand(app, _historyAction, [this] { return _historyLocation; })) {
    commandLine.AddSettingsOption(*_modules);
    commandLine.AddSettingsOption(*_play);
    commandLine.AddSettingsOption(*_probe);
}

bool Subcommands::Chosen() const {
    return _modules->parsed() || _play->parsed() || _probe->parsed() || _history->parsed();
}

int Subcommands::Run(const SettingsFile::Values& settings) {
    const auto linkFor = [&](const CLI::App& command, const Config::Settings& given) {
        Config::Settings link = settings.link;
        ApplyGivenLinkOptions(command, given, link);
        return link;
    };
    const std::string name = _modules->parsed() ? "modules"
                             : _play->parsed()  ? "play"
                             : _probe->parsed() ? "probe"
                                                : "history";
    Log::Info("Orden " + name + ": comienza");
    _historyLocation = {settings.history, settings.club};
    int status = 0;
    if (_modules->parsed()) {
        _modulesOptions.link = linkFor(*_modules, _modulesOptions.link);
        status = RunModulesCommand(_modulesOptions);
    } else if (_probe->parsed()) {
        _probeOptions.link = linkFor(*_probe, _probeOptions.link);
        status = RunProbeCommand(_probeOptions);
    } else if (_history->parsed()) {
        status = _historyAction ? _historyAction() : 2;
    } else {
        _playOptions.link = linkFor(*_play, _playOptions.link);
        status = RunPlayCommand(_playOptions);
    }
    Log::Info("Orden " + name + ": termina con el estado " + std::to_string(status));
    return status;
}

}  // namespace Brellix
