#pragma once

#include "platform/engine/ObjectTemplate.h"
#include "platform/geometry/Rect.h"

namespace Brellix {

class Object;
class ScoreboardUI;

// The widgets of the results panel, wired to its ScoreboardUI: the rows in a scroll view with the
// reaction-time plot beside them, the total and the average, the name, description and
// module-count inputs, the share button and the line that tells where the files went.
class ResultsPanel {
  public:
    static constexpr float RowHeight = 56;

    // Adds the panel as a child of `parent` filling `rect` and returns its ScoreboardUI.
    static ScoreboardUI& Build(Object& parent, Rect rect);
    // The template row: module number, status and time side by side over `width`.
    static ObjectTemplate ItemTemplate(float width);
};

}  // namespace Brellix
