#pragma once

namespace Brellix {

// The drills offered on the single-player choice screen.
enum class DrillKind { Letters, Numbers, Pictures, Colours, ColourConflict };

}  // namespace Brellix
