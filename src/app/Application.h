#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/SdlEvents.h"
#include "platform/ui/Vector2.h"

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
        int simulate = 4;  // virtual modules spawned for the hub screen; 0 for none
        struct Click {
            Vector2 at;
            std::uint64_t frame;
            SdlEvents::PointerAction action = SdlEvents::PointerAction::Click;
        };
        std::vector<Click> clicks;    // pointer events pushed into SDL's queue (tests)
        bool pressWhenArmed = false;  // click the remote's button whenever it is armed (tests)
        struct Capture {
            std::string file;
            std::uint64_t frame;
        };
        std::vector<Capture> captures;  // frames written as PNG files (tests, documentation)
    };

    // The process's exit status.
    static int Run(const Options& options);
};

}  // namespace Brellix
