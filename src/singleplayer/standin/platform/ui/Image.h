/*
 * Pairs a sprite held by value with a colour that starts opaque white.
 */
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/Sprite.h"

namespace Brellix {

class Image : public Component {
  public:
    Color color{1, 1, 1, 1};
    Sprite sprite;
};

}  // namespace Brellix
