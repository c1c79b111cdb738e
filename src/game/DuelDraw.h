#pragma once

#include <vector>

#include "services/RandomRange.h"

namespace Brellix {

// The lights of one duel: a module in each player's colour, both lit at once, on two different
// modules. With a single module there is room for one light only, and the players take turns.
struct DuelDraw {
    struct Light {
        int module;  // 1..n
        int player;  // 1 or 2
    };
    std::vector<Light> lights;  // in player order

    // Draws the lights of duel `round` (1, 2, ...) among modules 1..n.
    static DuelDraw Draw(int n, int round, const RandomRange& random);
};

}  // namespace Brellix
