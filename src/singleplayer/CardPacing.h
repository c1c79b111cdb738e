#pragma once

#include <cstdint>

namespace Brellix {

// Keeps a run's cards on a grid of `between` seconds from its start. A delayed action runs in
// the first frame after its time, so waiting a plain `between` after each late frame would push
// every later card back; here a late card shortens the next wait instead.
class CardPacing {
  public:
    // A new grid starts at `now` (the start of a run, or a tap on the card).
    void Restart(float now) { _due = now; }
    // The wait from `now` until the next card. After a stall longer than `between` the grid
    // starts again at `now` rather than bringing the missed cards in a burst.
    float NextWait(float now, std::int32_t between);

  private:
    double _due = 0;
};

}  // namespace Brellix
