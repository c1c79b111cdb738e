#pragma once

#include "link/NetCode.h"

namespace Brellix {

// What really happened at one touch, by the modules' own clock: the ground truth that tests and
// benchmarks compare the hub's results against.
struct TouchRecord {
    int module = -1;               // the touched module (0-based index of the virtual module)
    int target = -1;               // the module the player was after
    NetCode code = NetCode::None;  // the touch report sent
    double litAt = -1;             // when the target was lit and armed
    double touchedAt = -1;         // when the touch was sent
    int verdict = -1;              // the hub's Correct payload: 1, 0, or -1 while none came
    int player = 0;                // in a duel, which of the two players touched (1 or 2)

    double ReactionTime() const { return touchedAt - litAt; }
    bool Wrong() const { return module != target; }
};

}  // namespace Brellix
