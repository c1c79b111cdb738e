/*
 * Shrinks a requested size by one common factor until it and its frame fit the usable area, then
 * centres the framed whole and returns the corner of the drawing area, which lies inside the
 * frame.
 */
#include "platform/desktop/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace Brellix {

WindowPlacement::Box WindowPlacement::Fit(int width, int height, const Box& usable,
                                          const Frame& frame) {
    if (usable.width <= 0 || usable.height <= 0 || width <= 0 || height <= 0)
        return {0, 0, width, height};
    const int roomWidth = std::max(1, usable.width - frame.left - frame.right);
    const int roomHeight = std::max(1, usable.height - frame.top - frame.bottom);
    // The 1.0 caps the factor, so a window is never enlarged: 450x800 with room for 1000x600 gives
    // 0.75, hence 337x600 after rounding down.
    const double scale = std::min(
        {1.0, static_cast<double>(roomWidth) / width, static_cast<double>(roomHeight) / height});
    Box box;
    box.width = std::max(1, static_cast<int>(std::floor(width * scale)));
    box.height = std::max(1, static_cast<int>(std::floor(height * scale)));
    // Centred with its frame, so the title bar is on screen too.
    const int outerWidth = box.width + frame.left + frame.right;
    const int outerHeight = box.height + frame.top + frame.bottom;
    box.x = usable.x + (usable.width - outerWidth) / 2 + frame.left;
    box.y = usable.y + (usable.height - outerHeight) / 2 + frame.top;
    return box;
}

}  // namespace Brellix
