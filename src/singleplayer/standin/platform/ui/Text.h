/*
 * Holds a string and its colour, which starts as opaque black.
 */
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/Color.h"

namespace Brellix {

class Text : public Component {
  public:
    std::string text;
    Color color{0, 0, 0, 1};
};

}  // namespace Brellix
