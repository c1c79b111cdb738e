#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Brellix {

// How the setup screens read and write the whole numbers typed into their fields.
class WholeNumber {
  public:
    // A 32-bit whole number: optional spaces, an optional sign, digits, optional spaces.
    // Anything else, or a value out of range, is not a number.
    static std::optional<int> Parse(std::string_view text);
    // `value` with at least two digits ("07", "12", "123"), a minus sign in front if negative.
    static std::string TwoDigits(int value);
};

}  // namespace Brellix
