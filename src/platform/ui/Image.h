#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Brellix {

// A filled rectangle in `color`, or a picture tinted by `color` when `sprite` is set. An object
// with an Image is also what the screens call a panel: shown and hidden with SetActive.
class Image : public Graphic {
  public:
    Image() = default;
    explicit Image(Color c, std::shared_ptr<const Sprite> picture = nullptr)
        : Graphic(c), sprite(std::move(picture)) {}

    std::shared_ptr<const Sprite> sprite;
    // Keeps the picture's proportions inside the rectangle (centred) instead of stretching it.
    bool preserveAspect = false;
    // Rounded corners, in reference pixels; 0 for square ones.
    float cornerRadius = 0;
};

}  // namespace Brellix
