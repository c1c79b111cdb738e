#pragma once

#include "platform/engine/Component.h"
#include "platform/geometry/Vector2.h"

namespace Brellix {

// Places its object's active children in a grid, in child order: left to right, then top to
// bottom, starting at `padding` from the top-left corner. Each child gets the cell's size and its
// pivot is put at the same point of its cell. Only while enabled: switching the layout off leaves
// the children where they are, free to be moved.
//
// The layout is applied in the frame's update step, before drawing, and again at the end of every
// frame in which the layout is enabled, so children added or a re-layout asked for later in the
// frame are placed before the frame ends.
class GridLayout : public Component {
  public:
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Vector2 padding;  // left, top
    // Columns; 0 fits as many as the object's rectangle is wide (at least one).
    int constraintCount = 0;

    // Places the children now (also when disabled: the caller asked for it).
    void ApplyLayout();
    // The number of columns used.
    int Columns() const;

  protected:
    void OnEnable() override;
    void OnDisable() override { StopRoutine(_endOfFrames); }
    void Update() override { ApplyLayout(); }

  private:
    Routine PlaceAtEndOfFrames();

    RoutineId _endOfFrames{};
};

}  // namespace Brellix
