#pragma once

#include "services/RandomRange.h"

namespace Brellix {

// Draws the next card (or clip) of a deck at random, never the one shown last.
class CardDraw {
  public:
    // An index in [0, count) other than `last`, each equally likely. A deck of one card gives its
    // only card again, an empty deck gives -1.
    int Next(int count, int last);
    // From now on, draws from the run's chance when the engine has one (`--seed`); until then,
    // from a generator seeded afresh.
    void UseTheRunsChance();

  private:
    RandomRange _random = UnseededRandomRange();
};

}  // namespace Brellix
