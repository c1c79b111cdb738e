#pragma once

#include "platform/ui/Color.h"

namespace Brellix {

// One module of a sequence lit in one colour: what the dealer deals and the board shows.
struct ModuleLight {
    int module;  // 1..n
    Color color;
    bool operator==(const ModuleLight&) const = default;
};

}  // namespace Brellix
