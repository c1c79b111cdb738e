#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Brellix {

// The one reading of UTF-8 text that came from outside (typed, received, read from a file or a
// command line). Well formed means the Unicode standard's rules: no overlong forms (C0 AF), no
// surrogates (ED A0 80), nothing above U+10FFFF, no 5- or 6-byte forms, no stray or missing
// continuation bytes. Each malformed byte reads as one U+FFFD, so a reader always advances.
class Utf8 {
  public:
    static constexpr char32_t Replacement = 0xFFFD;

    struct Character {
        char32_t code;     // U+FFFD where the bytes were malformed
        std::size_t size;  // bytes it takes, at least 1
        bool valid;
    };

    // The character starting at `text[at]` (`at` < size).
    static Character At(std::string_view text, std::size_t at);
    static bool IsValid(std::string_view text);
    // `text` with each malformed byte replaced by U+FFFD; well-formed text comes back unchanged.
    static std::string MakeValid(std::string_view text);
    // The number of characters, each malformed byte counting as one.
    static std::size_t Length(std::string_view text);
    // The longest start of `text` of at most `bytes` bytes that does not cut a character.
    static std::string_view TruncateBytes(std::string_view text, std::size_t bytes);
    // The first `characters` characters of `text`.
    static std::string_view TruncateCharacters(std::string_view text, std::size_t characters);
    // Appends `code` in UTF-8; a surrogate or a value above U+10FFFF appends U+FFFD.
    static void Append(std::string& out, char32_t code);
    // For matching what people type: lower case, accents and other marks gone ("Núñez" → "nunez"),
    // letters without a decomposition folded to their base ("Øre" → "ore"). Malformed bytes are
    // replaced first.
    static std::string Fold(std::string_view text);
};

}  // namespace Brellix
