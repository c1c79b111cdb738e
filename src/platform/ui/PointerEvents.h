#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Brellix {

// Reports the pointer going down on its object (or on anything drawn inside it that does not
// take the press itself), at the press, not at the release.
class PointerEvents : public Component {
  public:
    Event<> onPointerDown;

    // Called by the event system; does nothing while disabled or hidden.
    void OnPointerDown() {
        if (IsActiveAndEnabled())
            onPointerDown.Invoke();
    }
};

}  // namespace Brellix
