#include "app/Application.h"

#include "account/AccountConfig.h"
#include "history/HistoryLocation.h"
#include "platform/desktop/Desktop.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FramePacer.h"
#include "platform/files/AppFolders.h"
#include "platform/log/Log.h"
#include "platform/net/EnetEndpoint.h"
#include "platform/text/Plural.h"
#include "platform/web/CurlTransport.h"
#include "screens/AppScreens.h"
#include "services/RandomRange.h"
#include "sim/DemoModules.h"

namespace Brellix {

int Application::Run(const Options& options, const FrameHooks& hooks) {
    MonotonicClock clock;
    Engine engine(clock);
    engine.Own<Config::Settings>() = options.settings.link;
    engine.Own<AccountConfig::Address>().url = options.settings.accountUrl;
    engine.Own<HistoryLocation>() = {options.settings.history, options.settings.club};
    engine.Own<RemoteScreen::Connection>() = options.remote;
    EnetEndpointFactory endpoints(engine.GetClock());
    engine.Provide<LinkEndpointFactory>(endpoints);
    CurlTransport web;
    engine.Provide<WebTransport>(web);
    RandomSource chance(options.seed);
    engine.Provide<RandomSource>(chance);
    DemoModules demo(engine.GetScene(), endpoints);
    engine.Provide<DemoModules>(demo);
    AppScreens::RegisterAll(engine.Screens());
    std::string start = options.screen.empty() ? engine.Screens().NameAt(0) : options.screen;
    if (engine.Screens().IndexOf(start) < 0) {
        std::string names;
        for (int i = 0; i < engine.Screens().Count(); ++i)
            names += (i ? ", " : "") + engine.Screens().NameAt(i);
        Log::Error("No existe la pantalla \"" + start + "\"; las pantallas son: " + names);
        return 2;
    }

    Desktop::Options desktopOptions;
    desktopOptions.window.headless = options.headless;
    desktopOptions.window.width = options.width;
    desktopOptions.window.height = options.height;
    desktopOptions.silentAudio = options.headless;
    desktopOptions.fontCacheFolder = AppFolders::TemporaryCache();
    desktopOptions.endsWithProcess = true;
    auto desktop = Desktop::Open(engine, desktopOptions);
    if (!desktop)
        return 1;
    // The first screen is built at the end of the first frame, like every later screen load.
    engine.Screens().Load(start);
    auto screenshot = options.screenshot.empty() ? std::filesystem::path{}
                                                 : AppFolders::Named(options.screenshot);
    bool captured = false;
    // With vsync, presenting waits for the display; a frame that presented nothing (its picture
    // was already on the screen) waits for its slot instead.
    FramePacer pacer(options.fps);
    hooks.Run(engine);
    while (!engine.QuitRequested() &&
           (options.frames == 0 || engine.FrameCount() < options.frames)) {
        if (!screenshot.empty() && options.frames != 0 &&
            engine.FrameCount() + 1 == options.frames) {
            desktop->capture().Request(screenshot);
            captured = true;
        }
        engine.RunFrame();
        hooks.Run(engine);
        if (!desktop->vsync() || !desktop->presentedLastFrame())
            pacer.WaitForNextFrame();
    }
    if (!screenshot.empty() && !captured)
        desktop->DrawAndCapture(screenshot);
    Log::Info(
        "Fin de la aplicación tras " +
        Plural::Count(static_cast<long long>(engine.FrameCount()), "fotograma", "fotogramas"));
    engine.Shutdown();
    // A picture asked for and not written is a failed run (the reason is in the log).
    return screenshot.empty() || desktop->capture().Written(screenshot) ? 0 : 1;
}

}  // namespace Brellix
