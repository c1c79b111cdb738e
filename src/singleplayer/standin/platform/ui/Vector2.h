/*
 * Holds an x and y pair, zero by default, compared exactly.
 */
#pragma once

namespace Brellix {

struct Vector2 {
    float x = 0, y = 0;
    bool operator==(const Vector2&) const = default;
};

}  // namespace Brellix
