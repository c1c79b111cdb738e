#include "app/CommandLine.h"

#include <cstdio>

#include "platform/log/Log.h"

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

CommandLine::CommandLine(CLI::App& app) {
    app.add_flag("--headless", _options.headless,
                 "No window on screen: offscreen video, software drawing, no sound device");
    app.add_option("--frames", _options.frames,
                   "Quit after this many frames (0: run until closed)");
    app.add_option("--screenshot", _options.screenshot,
                   "Write the last frame as a PNG (a bare name goes to ~/.local/share/brellix)");
    app.add_option("--screen", _options.screen, "Start on this screen");
    app.add_option("--fps", _fps, "Frame rate when there is no vsync (default 60; 0: unpaced)")
        ->check(CLI::Range(0, 1000));
    app.add_option("--window", _window, "Window size in pixels, WIDTHxHEIGHT (default 450x800)");
    app.add_option("--settings", _settingsPath,
                   "Settings file (default ~/.config/brellix/settings.json)");
    app.add_option("--port", _port, "Link port (default 7002)")->check(CLI::Range(1, 65535));
    app.add_option("--bind-port", _bindPort, "Port a remote binds (default: the link port)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--key", _key, "Connection key the modules present");
    app.add_option("--broadcast", _broadcast,
                   "Discovery broadcast address (default 255.255.255.255)");
    app.add_option("--account-url", _accountUrl, "Base address of the account service");
    app.add_option("--pods-port", _podsPort, "TCP port of the phones' page (default 7080; 0: none)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--pods-bind", _podsBind, "IPv4 address the phones' page binds (default: all)")
        ->check(CLI::ValidIPV4);
    app.add_option("--simulate", _options.simulate,
                   "Virtual modules for the hub screen, on loopback (default 4; 0: none)")
        ->check(CLI::Range(0, 16));
    app.add_option("--click", _pointer[0].second,
                   "Testing: push a mouse click at X,Y (window pixels) on frame N, as X,Y@N")
        ->group("Testing");
    app.add_option("--press", _pointer[1].second, "Testing: push a button press, as X,Y@N")
        ->group("Testing");
    app.add_option("--move", _pointer[2].second, "Testing: push a pointer move, as X,Y@N")
        ->group("Testing");
    app.add_option("--release", _pointer[3].second, "Testing: push a button release, as X,Y@N")
        ->group("Testing");
    app.add_flag("--press-when-armed", _options.pressWhenArmed,
                 "Testing: on the remote screen, push a mouse click at the button each time it "
                 "is armed")
        ->group("Testing");
    app.add_option(
           "--capture", _captures,
           "Testing: write frame N as a PNG, as FILE@N (a bare name goes to the data folder)")
        ->group("Testing");
}

SettingsFile::Values CommandLine::Settings() const {
    auto values = SettingsFile::Load(_settingsPath.empty() ? SettingsFile::DefaultPath()
                                                           : std::filesystem::path(_settingsPath));
    if (_fps)
        values.fps = *_fps;
    if (_port)
        values.link.appPort = *_port;
    if (_bindPort)
        values.link.bindPort = *_bindPort;
    if (_key)
        values.link.keyConnection = *_key;
    if (_broadcast)
        values.link.broadcastAddress = *_broadcast;
    if (_accountUrl)
        values.link.appUrl = *_accountUrl;
    if (_podsPort)
        values.link.podsPort = *_podsPort;
    if (_podsBind)
        values.link.podsBind = *_podsBind;
    return values;
}

Application::Options CommandLine::Options(const SettingsFile::Values& settings) const {
    Application::Options options = _options;
    options.fps = settings.fps;
    if (!_window.empty()) {
        int w = 0, h = 0;
        char end = 0;
        if (std::sscanf(_window.c_str(), "%dx%d%c", &w, &h, &end) == 2 && w > 0 && h > 0 &&
            w <= 16384 && h <= 16384) {
            options.width = w;
            options.height = h;
        } else {
            Log::Warning("Tamaño de ventana no válido: " + _window + "; se usa " +
                         std::to_string(options.width) + "x" + std::to_string(options.height));
        }
    }
    for (auto& [action, texts] : _pointer) {
        for (auto& text : texts) {
            if (auto click = ParseClick(text, action))
                options.clicks.push_back(*click);
            else
                Log::Warning("Evento del puntero no válido (se espera X,Y@CUADRO): " + text);
        }
    }
    for (auto& text : _captures) {
        if (auto capture = ParseCapture(text))
            options.captures.push_back(*capture);
        else
            Log::Warning("Captura no válida (se espera ARCHIVO@CUADRO): " + text);
    }
    return options;
}

}  // namespace Brellix
