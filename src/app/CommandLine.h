#pragma once

#include <CLI/CLI.hpp>
#include <optional>

#include "app/Application.h"
#include "app/SettingsFile.h"

namespace Brellix {

// The options of the windowed program and the settings they override.
class CommandLine {
  public:
    explicit CommandLine(CLI::App& app);
    // After parsing: the settings file (read or created), with the flags given on top.
    SettingsFile::Values Settings() const;
    Application::Options Options(const SettingsFile::Values& settings) const;

  private:
    Application::Options _options;
    std::string _settingsPath;
    std::string _window;
    // Pointer events to push, in the order given per kind.
    std::vector<std::pair<SdlEvents::PointerAction, std::vector<std::string>>> _pointer{
        {SdlEvents::PointerAction::Click, {}},
        {SdlEvents::PointerAction::Press, {}},
        {SdlEvents::PointerAction::Move, {}},
        {SdlEvents::PointerAction::Release, {}}};
    std::vector<std::string> _captures;
    std::optional<int> _fps, _port, _bindPort;
    std::optional<std::string> _key, _broadcast, _accountUrl, _podsBind;
    std::optional<int> _podsPort;
};

}  // namespace Brellix
