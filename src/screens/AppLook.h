#pragma once

#include "platform/geometry/Color.h"
#include "platform/geometry/Rect.h"

namespace Brellix {

// The colours and the back button's place the program's light screens share, so they read as
// one program.
struct AppLook {
    static constexpr Color Background{0.96f, 0.96f, 0.98f, 1};
    static constexpr Color Accent{0.10f, 0.33f, 0.70f, 1};
    static constexpr Color ErrorColor{0.75f, 0.10f, 0.10f, 1};
    // Quiet controls and notes: back, quit, decline, sign out.
    static constexpr Color Muted{0.45f, 0.47f, 0.52f, 1};
    // Every screen's and panel's "Volver": in the top left corner, the titles under it.
    static constexpr Rect BackRect{20, 16, 170, 64};
};

}  // namespace Brellix
