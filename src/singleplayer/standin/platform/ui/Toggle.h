/*
 * Holds an on/off state and its event; assigning isOn raises nothing.
 */
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Brellix {

class Toggle : public Component {
  public:
    bool isOn = false;
    Event<bool> onValueChanged;
};

}  // namespace Brellix
