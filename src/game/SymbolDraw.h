#pragma once

#include <vector>

#include "services/RandomRange.h"

namespace Brellix {

// The symbols of one letter or number sequence: all different, each drawn uniformly among the
// ones not yet given, so a draw ends after `count` calls whatever the luck.
class SymbolDraw {
  public:
    // `count` different values from first..last (both included), in drawing order. Empty when
    // the range holds fewer than `count` values.
    static std::vector<int> Distinct(int count, int first, int last, const RandomRange& random);
};

}  // namespace Brellix
