#pragma once

#include "platform/engine/Component.h"
#include "platform/geometry/Color.h"

namespace Brellix {

// Something drawn in its object's rectangle: the base of Text and Image. A disabled graphic is
// neither drawn nor hit by the pointer.
class Graphic : public Component {
  public:
    Color color = Color::White();
    // Whether the pointer can hit this graphic; a hit goes to the nearest widget at or above it
    // (a press on a button's label presses the button). Off, presses pass through it.
    bool raycastTarget = true;

  protected:
    Graphic() = default;
    explicit Graphic(Color c) : color(c) {}
};

}  // namespace Brellix
