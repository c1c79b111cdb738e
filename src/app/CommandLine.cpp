#include "app/CommandLine.h"

#include <cstdio>

#include "link/LinkOptions.h"
#include "platform/cli/OptionCheck.h"
#include "platform/log/Log.h"
#include "pods/PodOptions.h"
#include "screens/AppScreens.h"

namespace Brellix {

namespace {

// "X,Y@FRAME" in window pixels.
std::optional<Application::Options::Click> ParseClick(const std::string& text,
                                                      SdlEvents::PointerAction action) {
    float x = 0, y = 0;
    unsigned long long frame = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%f,%f@%llu%c", &x, &y, &frame, &end) != 3)
        return std::nullopt;
    return Application::Options::Click{{x, y}, frame, action};
}

// "FILE@FRAME".
std::optional<Application::Options::Capture> ParseCapture(const std::string& text) {
    auto at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == text.size())
        return std::nullopt;
    unsigned long long frame = 0;
    char end = 0;
    if (std::sscanf(text.c_str() + at + 1, "%llu%c", &frame, &end) != 1 || frame == 0)
        return std::nullopt;
    return Application::Options::Capture{text.substr(0, at), frame};
}

}  // namespace

CommandLine::CommandLine(CLI::App& app) : _app(&app) {
    app.add_flag(
        "--headless", _options.headless,
        "Sin ventana en pantalla: vídeo fuera de pantalla, dibujo por software, sin sonido");
    app.add_option("--frames", _options.frames,
                   "Termina tras este número de cuadros (0: al cerrar)")
        ->check(OptionCheck::Whole(0, 1'000'000'000));
    app.add_option("--screenshot", _options.screenshot,
                   "Guarda el último cuadro como PNG (un nombre solo va a ~/.local/share/brellix)");
    std::vector<std::string> screens;
    for (const AppScreens::Screen& screen : AppScreens::All())
        screens.push_back(screen.name);
    app.add_option("--screen", _options.screen, "Pantalla de inicio")
        ->check(OptionCheck::OneOf(screens));
    app.add_option("--fps", _fps, "Cuadros por segundo sin sincronía vertical (60; 0: sin pausa)")
        ->check(OptionCheck::Whole(0, 1000));
    app.add_option("--window", _window, "Tamaño de la ventana en píxeles, ANCHOxALTO (450x800)")
        ->check(OptionCheck::Size());
    AddSettingsOption(app);
    AddLinkOptions(app, _link);
    app.add_option("--account-url", _accountUrl, "Dirección base del servicio de cuentas");
    AddPodOptions(app, _link);
    app.add_option("--simulate", _options.simulate,
                   "Módulos virtuales para la central, en loopback (4; 0: ninguno)")
        ->check(OptionCheck::Whole(0, 16));
    const auto pointer = OptionCheck::Form("X,Y@CUADRO", [](const std::string& text) {
        return ParseClick(text, SdlEvents::PointerAction::Click).has_value();
    });
    app.add_option("--click", _pointer[0].second,
                   "Un clic en X,Y (píxeles de la ventana) en el cuadro N, X,Y@N")
        ->check(pointer)
        ->group("Pruebas");
    app.add_option("--press", _pointer[1].second, "Pulsa el botón, X,Y@N")
        ->check(pointer)
        ->group("Pruebas");
    app.add_option("--move", _pointer[2].second, "Mueve el puntero, X,Y@N")
        ->check(pointer)
        ->group("Pruebas");
    app.add_option("--release", _pointer[3].second, "Suelta el botón, X,Y@N")
        ->check(pointer)
        ->group("Pruebas");
    app.add_flag("--press-when-armed", _options.pressWhenArmed,
                 "En la pantalla remota, un clic en el botón cada vez que se arma")
        ->group("Pruebas");
    app.add_option("--capture", _captures,
                   "Guarda el cuadro N como PNG, ARCHIVO@N (un nombre solo va a la "
                   "carpeta de datos)")
        ->check(OptionCheck::Form(
            "ARCHIVO@CUADRO",
            [](const std::string& text) { return ParseCapture(text).has_value(); }))
        ->group("Pruebas");
}

void CommandLine::AddSettingsOption(CLI::App& app) {
    app.add_option("--settings", _settingsPath,
                   "Archivo de ajustes (~/.config/brellix/settings.json)");
}

SettingsFile::Values CommandLine::Settings() const {
    auto values = SettingsFile::Load(_settingsPath.empty() ? SettingsFile::DefaultPath()
                                                           : std::filesystem::path(_settingsPath));
    if (_fps)
        values.fps = *_fps;
    ApplyGivenLinkOptions(*_app, _link, values.link);
    if (_accountUrl)
        values.link.appUrl = *_accountUrl;
    return values;
}

Application::Options CommandLine::Options(const SettingsFile::Values& settings) const {
    // Every text below was checked when the command line was read.
    Application::Options options = _options;
    options.fps = settings.fps;
    if (!_window.empty())
        std::sscanf(_window.c_str(), "%dx%d", &options.width, &options.height);
    for (auto& [action, texts] : _pointer)
        for (auto& text : texts)
            options.clicks.push_back(*ParseClick(text, action));
    for (auto& text : _captures)
        options.captures.push_back(*ParseCapture(text));
    return options;
}

}  // namespace Brellix
