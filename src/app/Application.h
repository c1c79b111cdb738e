#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
        struct Click {
            Vector2 at;
            std::uint64_t frame;
        };
        std::vector<Click> clicks;  // pushed into SDL's queue (tests)
    };

    // The process's exit status.
    static int Run(const Options& options);
};

}  // namespace Brellix
