/*
 * Holds a click event and an interactable flag that does not itself block the event.
 */
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Brellix {

class Button : public Component {
  public:
    bool interactable = true;
    Event<> onClick;
};

}  // namespace Brellix
