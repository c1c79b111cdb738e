#include "app/CommandLine.h"

#include <cstdio>

#include "link/LinkOptions.h"
#include "platform/cli/OptionCheck.h"
#include "platform/log/Log.h"
#include "pods/PodOptions.h"
#include "screens/AppScreens.h"

namespace Brellix {

CommandLine::CommandLine(CLI::App& app) : _app(&app) {
    app.add_flag(
        "--headless", _options.headless,
        "Sin ventana en pantalla: vídeo fuera de pantalla, dibujo por software, sin sonido");
    app.add_option("--frames", _options.frames,
                   "Termina tras este número de fotogramas (0: al cerrar)")
        ->check(OptionCheck::Whole(0, 1'000'000'000));
    app.add_option("--screenshot", _options.screenshot,
                   "Guarda el último fotograma como PNG (relativo a la carpeta actual)");
    std::vector<std::string> screens;
    for (const AppScreens::Screen& screen : AppScreens::All())
        screens.push_back(screen.name);
    app.add_option("--screen", _options.screen, "Pantalla de inicio")
        ->check(OptionCheck::OneOf(screens));
    app.add_option("--seed", _options.seed,
                   "Semilla del azar: con la misma, los mismos encendidos, colores, cartas y "
                   "módulos virtuales (0: una nueva)");
    app.add_option("--fps", _fps,
                   "Fotogramas por segundo sin sincronía vertical (60; 0: sin pausa)")
        ->check(OptionCheck::Whole(0, 1000));
    app.add_option("--window", _window, "Tamaño de la ventana en píxeles, ANCHOxALTO (450x800)")
        ->check(OptionCheck::Size());
    AddSettingsOption(app);
    AddLinkOptions(app, _link);
    app.add_option("--account-url", _accountUrl, "Dirección base del servicio de cuentas");
    AddPodOptions(app, _link);
}

void CommandLine::AddSettingsOption(CLI::App& app) {
    app.add_option("--settings", _settingsPath,
                   "Archivo de ajustes (~/.config/brellix/settings.json)");
}

std::filesystem::path CommandLine::SettingsPath() const {
    return _settingsPath.empty() ? SettingsFile::DefaultPath()
                                 : std::filesystem::path(_settingsPath);
}

SettingsFile::Values CommandLine::Settings() const {
    auto values = SettingsFile::Load(SettingsPath());
    if (_fps)
        values.fps = *_fps;
    ApplyGivenLinkOptions(*_app, _link, values.link);
    if (_accountUrl)
        values.accountUrl = *_accountUrl;
    return values;
}

Application::Options CommandLine::Options(const SettingsFile::Values& settings) const {
    // Every text below was checked when the command line was read.
    Application::Options options = _options;
    options.fps = settings.fps;
    if (!_window.empty())
        std::sscanf(_window.c_str(), "%dx%d", &options.width, &options.height);
    return options;
}

}  // namespace Brellix
