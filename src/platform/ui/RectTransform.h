#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Vector2.h"

namespace Brellix {

class Canvas;

// The rectangle of a UI object, in the reference layout of its Canvas (pixels, origin at the
// canvas's top-left corner, x to the right, y downwards).
//
// `localPosition` is where this rectangle's pivot sits, measured from the top-left corner of the
// parent's rectangle. An object without a RectTransform passes its parent's corner through, so
// plain grouping objects do not move their children. The pivot is a fraction of the size:
// (0, 0) is the top-left corner (the default), (0.5, 0.5) the centre.
class RectTransform : public Component {
  public:
    RectTransform() = default;
    RectTransform(Vector2 position, Vector2 size, Vector2 pivot = {0, 0})
        : localPosition(position), size(size), pivot(pivot) {}

    Vector2 localPosition;
    Vector2 size;
    Vector2 pivot;

    // The rectangle in canvas reference pixels.
    Rect WorldRect() const;
    // The top-left corner of this rectangle in canvas reference pixels.
    Vector2 WorldCorner() const;

    // Converts a screen point (window pixels, origin top-left, y down) into this rectangle's local
    // coordinates: the offset from its top-left corner in reference pixels, the frame a child's
    // `localPosition` uses. Points outside the rectangle convert too. Empty when there is no
    // Canvas above this object or the canvas is not currently shown on the screen (zero scale).
    std::optional<Vector2> ScreenPointToLocalPoint(Vector2 screenPoint) const;

    // The canvas this rectangle is drawn on, or nullptr.
    Canvas* GetCanvas() const;

    // The object's RectTransform, added when missing.
    static RectTransform& Of(Object& object);
};

}  // namespace Brellix
