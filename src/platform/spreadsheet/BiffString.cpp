#include "platform/spreadsheet/BiffString.h"

#include <vector>

#include "platform/text/Utf8.h"

namespace Brellix {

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
        const Utf8::Character c = Utf8::At(utf8, i);
        i += c.size;
        const char32_t cp = c.code;  // U+FFFD for each malformed byte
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
