#pragma once

#include <vector>

#include "services/RandomRange.h"

namespace Brellix {

// The sequence of one memory round: `length` draws among modules 1..n, never the same module
// twice in a row (a module lit twice running would read as one lighting), but for n = 1.
struct MemoryDraw {
    static std::vector<int> Draw(int length, int n, const RandomRange& random);
};

}  // namespace Brellix
