/*
 * Identifies a picture by path alone, so equal paths compare equal.
 */
#pragma once

#include <string>

namespace Brellix {

struct Sprite {
    std::string path;
    bool operator==(const Sprite&) const = default;
};

}  // namespace Brellix
