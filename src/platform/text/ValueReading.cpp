/*
 * Reads numbers and booleans from text, ignoring surrounding white space and giving no value for
 * malformed input. Both integer readers share one parser, which caps the magnitude just outside
 * the 32-bit range; Int32 then rejects such a value and Int32Nearest clamps it.
 */
#include "platform/text/ValueReading.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

namespace Brellix {
namespace {

bool IsSpace(char c) {
    // The range covers tab, line feed, vertical tab, form feed and carriage return, whatever the
    // locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a plain char can
               // hold for non-ASCII bytes.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A trimmed, signed run of digits, its value held in 64 bits and stopped just past the 32-bit
// range, so "too big" stays distinguishable from every value that fits.
std::optional<std::int64_t> Integer(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        // One sign is removed, so "+-5" and "- 5" fail on the next character.
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // 2147483649, whose negation is also one below the minimum, so the cap is out of range with
    // either sign. With +1, a huge negative number would pass for -2147483648.
    constexpr std::int64_t past = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Capping at each step keeps the product far from 64-bit overflow. The loop still runs to
        // the end, so "99999999999x" is rejected.
        magnitude = std::min(past, magnitude * 10 + (c - '0'));
    }
    return negative ? -magnitude : magnitude;
}

bool Fits(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::optional<std::int32_t> ValueReading::Int32(std::string_view text) {
    std::optional<std::int64_t> value = Integer(text);
    if (!value || !Fits(*value))
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// "99999999999" gives 2147483647, while text that is not a number still gives no value.
std::optional<std::int32_t> ValueReading::Int32Nearest(std::string_view text) {
    std::optional<std::int64_t> value = Integer(text);
    if (!value)
        return std::nullopt;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(*value, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

std::optional<bool> ValueReading::Bool(std::string_view text) {
    text = Trim(text);
    if (EqualsIgnoringCase(text, "true"))
        return true;
    if (EqualsIgnoringCase(text, "false"))
        return false;
    // Other spellings, such as "1" or "yes", give no value, as does empty text.
    return std::nullopt;
}

}  // namespace Brellix
