#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace Brellix {

// A colour as four channels from 0 to 1: red, green, blue, alpha.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Channel-wise product, as a state tint is applied to a widget's own colour.
    friend constexpr Color operator*(Color c, Color k) {
        return {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;

    // "#RRGGBB", as pages and stored settings write a colour (alpha left out).
    std::string Hex() const {
        auto byte = [](float v) {
            return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(r), byte(g), byte(b));
        return text;
    }
};

}  // namespace Brellix
