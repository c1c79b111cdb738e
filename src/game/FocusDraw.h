#pragma once

#include <vector>

#include "services/RandomRange.h"

namespace Brellix {

// One lighting of the selective-attention drill: the module lit in the athlete's colour and the
// distractor modules lit at the same time, each in one of the distractor colours.
struct FocusDraw {
    struct Distractor {
        int module;  // 1..n
        int color;   // index into the distractor colours
    };
    int target = 0;  // 1..n; 0 when there is no module
    std::vector<Distractor> distractors;

    // Draws the target among modules 1..n and `count` other modules as distractors (at most
    // n - 1 of them), each in one of `colors` distractor colours.
    static FocusDraw Draw(int n, int count, int colors, const RandomRange& random);
};

}  // namespace Brellix
