#pragma once

#include <CLI/CLI.hpp>
#include <optional>

#include "app/Application.h"
#include "app/SettingsFile.h"

namespace Brellix {

// The options of the windowed program and the settings they override. Every value is checked
// as it is read: an unusable one ends the program with a Spanish reason (SpanishCommandLine).
class CommandLine {
  public:
    explicit CommandLine(CLI::App& app);
    // --settings on a subcommand too; whichever is given names the file.
    void AddSettingsOption(CLI::App& app);
    // After parsing: the settings file (read or created), with the options given on top.
    SettingsFile::Values Settings() const;
    // Where the settings are read from (and written back to, when an option is remembered).
    std::filesystem::path SettingsPath() const;
    Application::Options Options(const SettingsFile::Values& settings) const;

  private:
    const CLI::App* _app;
    Application::Options _options;
    std::string _settingsPath;
    std::string _window;
    std::optional<int> _fps;
    Config::Settings _link;  // the link and pod options given; only those given are used
    std::optional<std::string> _accountUrl;
};

}  // namespace Brellix
