#pragma once

#include <random>

namespace Brellix {

// Draws the next card (or clip) of a deck at random, never the one shown last.
class CardDraw {
  public:
    // An index in [0, count) other than `last`, each equally likely. A deck of one card gives its
    // only card again, an empty deck gives -1.
    int Next(int count, int last);

  private:
    std::mt19937 _engine{std::random_device{}()};
};

}  // namespace Brellix
