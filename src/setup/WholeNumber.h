#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Brellix {

// How the setup screens read and write the whole numbers typed into their fields.
class WholeNumber {
  public:
    // A whole number: optional spaces, an optional sign, digits, optional spaces. Anything else
    // is not a number. A number beyond what an int holds reads as the nearest one it holds, so a
    // run of typed digits never turns into "no number" or into a different number.
    static std::optional<int> Parse(std::string_view text);
    // `value` with at least two digits ("07", "12", "123"), a minus sign in front if negative.
    static std::string TwoDigits(int value);
};

}  // namespace Brellix
