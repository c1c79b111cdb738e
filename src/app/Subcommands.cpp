#include "app/Subcommands.h"

#include "link/LinkOptions.h"

namespace Brellix {

Subcommands::Subcommands(CLI::App& app, CommandLine& commandLine)
    : _modules(&AddModulesCommand(app, _modulesOptions)),
      _play(&AddPlayCommand(app, _playOptions)) {
    commandLine.AddSettingsOption(*_modules);
    commandLine.AddSettingsOption(*_play);
}

bool Subcommands::Chosen() const {
    return _modules->parsed() || _play->parsed();
}

int Subcommands::Run(const SettingsFile::Values& settings) {
    const auto linkFor = [&](const CLI::App& command, const Config::Settings& given) {
        Config::Settings link = settings.link;
        ApplyGivenLinkOptions(command, given, link);
        return link;
    };
    if (_modules->parsed()) {
        _modulesOptions.link = linkFor(*_modules, _modulesOptions.link);
        return RunModulesCommand(_modulesOptions);
    }
    _playOptions.link = linkFor(*_play, _playOptions.link);
    return RunPlayCommand(_playOptions);
}

}  // namespace Brellix
