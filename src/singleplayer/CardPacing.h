#pragma once

#include <cstdint>

namespace Brellix {

// Keeps a run's cards on a grid of `between` seconds from its start. A delayed action runs in
// the first frame after its time, so waiting a plain `between` after each late frame would push
// every later card back; here a late card shortens the next wait instead.
//
// Each wait also ends a little early: frame start times wobble by a millisecond or so, and a
// card due right at a frame's start would otherwise miss that frame and show a whole frame late.
class CardPacing {
  public:
    static constexpr double EarlyMargin = 0.002;  // seconds

    // A new grid starts at `now` (the start of a run, or a tap on the card).
    void Restart(double now) { _due = now; }
    // The wait from `now` until the next card. After a stall longer than `between` the grid
    // starts again at `now` rather than bringing the missed cards in a burst.
    double NextWait(double now, std::int32_t between);
    // The wait until the end of a run of `duration` seconds, on the same grid as the cards, so a
    // card due at the very end never slips in before it.
    static double EndWait(double duration) { return duration - EarlyMargin; }

  private:
    double _due = 0;
};

}  // namespace Brellix
