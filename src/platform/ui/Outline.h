#pragma once

#include "platform/engine/Component.h"
#include "platform/geometry/Color.h"
#include "platform/geometry/Vector2.h"

namespace Brellix {

// A border drawn around its object's rectangle while enabled: `effectDistance` pixels wide
// (x on the left and right edges, y on the top and bottom; the sign is ignored), in `effectColor`.
class Outline : public Component {
  public:
    Outline() = default;
    Outline(Color c, Vector2 distance) : effectColor(c), effectDistance(distance) {}

    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
};

}  // namespace Brellix
