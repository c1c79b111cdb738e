#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Brellix {

// The standard readings of typed text, shared by every form, field and file that holds numbers.
class ValueReading {
  public:
    // A decimal integer that fits 32 signed bits, with an optional leading sign and optional
    // white space before and after. Empty text, fractions, letters and overflow do not read.
    static std::optional<std::int32_t> Int32(std::string_view text);
    // The same text rules, but a number beyond 32 bits reads as the nearest one that fits, so a
    // long run of typed digits never turns into "no number" or into a different number.
    static std::optional<std::int32_t> Int32Nearest(std::string_view text);
    // "True" or "False" in any letter case, with optional white space before and after.
    static std::optional<bool> Bool(std::string_view text);
};

}  // namespace Brellix
