#pragma once

#include <string>

namespace Brellix {

// How the setup screens write the whole numbers of their fields and tile names (they read them
// with ValueReading::Int32Nearest).
class WholeNumber {
  public:
    // `value` with at least two digits ("07", "12", "123"), a minus sign in front if negative.
    static std::string TwoDigits(int value);
};

}  // namespace Brellix
