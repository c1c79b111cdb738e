#pragma once

#include "platform/engine/Component.h"
#include "platform/geometry/Vector2.h"

namespace Brellix {

// Stacks its object's active children top to bottom in child order, each as tall as its own
// rectangle, and makes its object as tall as the stack. The rows of a scroll view: the scroll view
// lays them out whenever it moves its content, so this has no update of its own.
class VerticalLayout : public Component {
  public:
    float spacing = 0;
    Vector2 padding;  // left, top (the same again at the bottom)
    // Gives every child the full width of this object, less the padding on both sides.
    bool controlChildWidth = true;

    void ApplyLayout();
};

}  // namespace Brellix
