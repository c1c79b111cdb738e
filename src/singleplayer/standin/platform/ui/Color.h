/*
 * Holds four float channels, opaque black by default, compared exactly.
 */
#pragma once

namespace Brellix {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
};

}  // namespace Brellix
