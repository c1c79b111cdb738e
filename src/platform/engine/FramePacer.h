#pragma once

#include <chrono>

namespace Brellix {

// Holds a frame loop to a steady rate: each frame ends at its own slot, and a late frame is not
// followed by a rush of short ones to catch up. A rate of 0 does not wait at all.
class FramePacer {
  public:
    explicit FramePacer(int fps);

    // Sleeps until the next frame's slot.
    void WaitForNextFrame();

  private:
    using Steady = std::chrono::steady_clock;
    std::chrono::nanoseconds _period;
    Steady::time_point _next;
};

}  // namespace Brellix
