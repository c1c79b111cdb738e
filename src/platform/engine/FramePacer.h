#pragma once

#include <chrono>
#include <cstdint>

namespace Brellix {

// Holds a frame loop to a steady rate: each frame ends at its own slot, and a late frame is not
// followed by a rush of short ones to catch up. A rate of 0 does not wait at all.
class FramePacer {
  public:
    // A rate need not be whole: 59.94 fps is a display's rate as much as 60.
    explicit FramePacer(double fps);

    // Sleeps until the next frame's slot.
    void WaitForNextFrame();

  private:
    using Steady = std::chrono::steady_clock;
    std::chrono::nanoseconds _period;
    Steady::time_point _next;
};

}  // namespace Brellix
