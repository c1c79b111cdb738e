#pragma once

#include "platform/geometry/Color.h"

namespace Brellix {

// How well two opaque colours read on each other, by their relative luminance (sRGB).
class ColorContrast {
  public:
    // The contrast ratio, from 1 (the same) to 21 (black on white).
    static float Ratio(Color a, Color b);
    // Black or white, whichever contrasts more with `background`.
    static Color ReadableTextOn(Color background);
};

}  // namespace Brellix
