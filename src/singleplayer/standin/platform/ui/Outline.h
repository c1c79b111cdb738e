/*
 * Holds an outline's colour and offset, half-transparent black at (1, -1) by default.
 */
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/Vector2.h"

namespace Brellix {

class Outline : public Component {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
};

}  // namespace Brellix
