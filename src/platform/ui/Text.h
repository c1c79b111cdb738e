#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace Brellix {

// A text label. UTF-8; "\n" starts a new line; long lines wrap at the rectangle's width when
// `wrap` is set.
class Text : public Graphic {
  public:
    // Where the block of lines sits in the rectangle.
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    static constexpr Color DefaultColor{0.13f, 0.13f, 0.13f, 1};

    Text() : Graphic(DefaultColor) {}
    explicit Text(std::string t, float size = 40, Color c = DefaultColor)
        : Graphic(c), text(std::move(t)), fontSize(size) {}

    std::string text;
    float fontSize = 40;  // reference pixels
    bool bold = false;
    bool wrap = true;
    Anchor alignment = Anchor::MiddleCenter;
};

}  // namespace Brellix
