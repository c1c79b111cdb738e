#pragma once

#include "platform/geometry/Color.h"

namespace Brellix {

// One module of a sequence lit in one colour: what the dealer deals and the board shows.
struct ModuleLight {
    int module;  // 1..n
    Color color;
    int player = 0;  // a duel's: whose colour it is (1 or 2); 0 in a game of one athlete
    bool operator==(const ModuleLight&) const = default;
};

}  // namespace Brellix
