/*
 * Paces a loop by moving a deadline one period per call and sleeping until it.
 */
#include "platform/engine/FramePacer.h"

#include <thread>

namespace Brellix {

// Adding 0.5 rounds to the nearest nanosecond: 60 fps gives 16666667.
FramePacer::FramePacer(double fps)
    : _period(fps > 0 ? static_cast<std::int64_t>(1e9 / fps + 0.5) : 0), _next(Steady::now()) {}

void FramePacer::WaitForNextFrame() {
    if (_period.count() == 0)
        return;
    _next += _period;
    const auto now = Steady::now();
    if (_next > now)
        std::this_thread::sleep_for(_next - now);
    else
        _next = now;  // late: do not rush to catch up
}

}  // namespace Brellix
