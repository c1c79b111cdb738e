#pragma once

#include <algorithm>

#include "platform/geometry/Vector2.h"

namespace Brellix {

// An axis-aligned rectangle: top-left corner and size, y growing downwards.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // Half-open on the far edges, so two touching cells never both contain a point.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    // The overlap of two rectangles; empty (zero size) when they do not meet.
    Rect Intersect(const Rect& o) const {
        float left = std::max(x, o.x), top = std::max(y, o.y);
        float right = std::min(x + width, o.x + o.width),
              bottom = std::min(y + height, o.y + o.height);
        return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Brellix
