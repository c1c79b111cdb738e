#pragma once

#include <vector>

#include "platform/geometry/Rect.h"
#include "platform/geometry/Vector2.h"

namespace Brellix {

class Canvas;
class Object;
class Scene;

// The shown UI objects of a scene in drawing order: canvases by sortingOrder (then scene order),
// each object before its children, children in child order. Each entry carries its rectangle and
// the clip rectangle of the scroll views around it, both in its canvas's reference pixels.
//
// Collecting first runs the layouts that are switched on (grid layouts, scroll views and their
// rows), so what is drawn and hit is where the layouts put it.
class UiTree {
  public:
    struct Item {
        Object* object;
        Canvas* canvas;
        Rect rect;
        Rect clip;
    };

    static std::vector<Item> Collect(const Scene& scene);
    // The topmost item under `screenPoint` that can take the pointer, or nullptr. An item without
    // an object (destroyed since it was drawn) takes nothing and hides what is under it.
    static const Item* HitTest(const std::vector<Item>& items, Vector2 screenPoint);
};

}  // namespace Brellix
