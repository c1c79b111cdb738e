#pragma once

#include <cstdint>
#include <string>

#include "app/SettingsFile.h"
#include "platform/engine/FrameHooks.h"
#include "screens/RemoteScreen.h"

namespace Brellix {

// The windowed program: the screens, the desktop front end and the frame loop.
class Application {
  public:
    struct Options {
        bool headless = false;
        std::uint64_t frames = 0;  // 0: until the user quits
        std::string screenshot;    // written from the last frame when set
        std::string screen;        // start screen; empty for the first one
        int fps = 60;              // frame rate when there is no vsync; 0 for no pacing
        int width = 450;
        int height = 800;
        std::uint32_t seed = 0;  // every draw of the run from it (targets, colours, cards); 0: new
        // What the engine runs with: the link, the account service, the history (its store
        // already resolved: the command line's, the settings' or the default file) and how the
        // remote screen finds its hub.
        SettingsFile::Values settings;
        RemoteScreen::Connection remote;
    };

    // The process's exit status. The loop runs `hooks` between frames: whatever works the
    // program from outside (the scripted drivers) comes in there, unknown to the loop.
    static int Run(const Options& options, const FrameHooks& hooks);
};

}  // namespace Brellix
