#include "platform/spreadsheet/BiffString.h"

#include <vector>

namespace Brellix {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; rejects overlong forms, surrogates and values
// above U+10FFFF, consuming one byte for each malformed sequence.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t cp;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return Replacement;
    }
    std::size_t j = i;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80)
            return Replacement;
        cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return Replacement;
    i = j;
    return cp;
}

}  // namespace

BiffString BiffString::FromUtf8(std::string_view utf8) {
    BiffString s;
    // Plain ASCII is the common case (numbers, clock texts): copy it straight through.
    bool ascii = true;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        s._characters.assign(utf8);
        s._length = utf8.size();
        return s;
    }

    std::vector<char16_t> units;
    units.reserve(utf8.size());
    bool latin1 = true;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp > 0xFF)
            latin1 = false;
        if (cp >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    s._length = units.size();
    s._wide = !latin1;
    s._characters.reserve(units.size() * s.BytesPerCharacter());
    for (char16_t u : units) {
        s._characters.push_back(static_cast<char>(u & 0xFF));
        if (s._wide)
            s._characters.push_back(static_cast<char>(u >> 8));
    }
    return s;
}

}  // namespace Brellix
