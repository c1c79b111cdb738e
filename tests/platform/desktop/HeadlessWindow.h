#pragma once

#include <memory>

#include "platform/desktop/Desktop.h"
#include "platform/engine/Engine.h"

namespace Brellix::Testing {

// A headless, silent window at the reference size, so window pixels are reference pixels.
// Empty when the window cannot open.
inline std::unique_ptr<Desktop> OpenHeadlessWindow(Engine& engine) {
    Desktop::Options options;
    options.window.headless = true;
    options.window.width = 720;
    options.window.height = 1280;
    options.silentAudio = true;
    return Desktop::Open(engine, options);
}

}  // namespace Brellix::Testing
