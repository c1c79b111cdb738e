#include "platform/ui/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace Brellix {
namespace {

float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

float Luminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

}  // namespace

float ColorContrast::Ratio(Color a, Color b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color ColorContrast::ReadableTextOn(Color background) {
    return Ratio(background, Color::Black()) >= Ratio(background, Color::White()) ? Color::Black()
                                                                                  : Color::White();
}

}  // namespace Brellix
