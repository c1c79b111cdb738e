#pragma once

#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace Brellix {

// A pressable area: a press and release on it raises `onClick`. Its look comes from the Image
// and Text of its object and children.
class Button : public Selectable {
  public:
    Event<> onClick;

    // A click from the pointer, or from code standing in for it: raises onClick when the button
    // is interactable, enabled and shown; otherwise nothing happens.
    void OnPointerClick() override;
};

}  // namespace Brellix
