/*
 * Holds typed text and an end-of-edit event; assigning the text raises nothing.
 */
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Brellix {

class InputField : public Component {
  public:
    std::string text;
    Event<const std::string&> onEndEdit;
};

}  // namespace Brellix
