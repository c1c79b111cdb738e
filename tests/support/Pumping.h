#pragma once

#include <functional>

namespace Brellix::Testing {

// How many pump steps a wait may take by default: far more than anything a test waits for needs,
// so running out means the awaited thing never comes.
inline constexpr int DefaultPumpSteps = 10000;

// Runs `step` (a frame, a poll of every endpoint, ...) until `done` holds, at most `steps` times.
// Counts steps, never seconds: what a test waits for is driven by the time the steps feed in.
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      int steps = DefaultPumpSteps) {
    for (int i = 0; i < steps && !done(); ++i)
        step();
    return done();
}

// Runs `step` until `quiet` steps in a row found nothing `busy` (nothing in flight, nothing
// queued), at most `steps` times; false when it never went quiet.
inline bool PumpUntilQuiet(const std::function<void()>& step, const std::function<bool()>& busy,
                           int quiet = 3, int steps = DefaultPumpSteps) {
    int calm = 0;
    for (int i = 0; i < steps; ++i) {
        step();
        calm = busy() ? 0 : calm + 1;
        if (calm >= quiet)
            return true;
    }
    return false;
}

}  // namespace Brellix::Testing
