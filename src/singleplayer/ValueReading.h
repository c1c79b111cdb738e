#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Brellix {

// The platform's standard readings of typed text, shared by the forms and the card modes.
class ValueReading {
  public:
    // A decimal integer that fits 32 signed bits, with an optional leading sign and optional
    // white space before and after. Empty text, fractions, letters and overflow do not read.
    static std::optional<std::int32_t> Int32(std::string_view text);
    // "True" or "False" in any letter case, with optional white space before and after.
    static std::optional<bool> Bool(std::string_view text);
};

}  // namespace Brellix
