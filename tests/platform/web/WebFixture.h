#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/EngineFixture.h"

namespace Brellix::Testing {

// Frames driven by the manual clock while real sockets do their work: each frame is followed by
// a short real pause, and the whole wait is bounded.
class WebTest : public EngineTest {
  protected:
    bool StepUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

}  // namespace Brellix::Testing
