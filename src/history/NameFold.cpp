#include "history/NameFold.h"

#include <cctype>

namespace Brellix {

namespace {

// The Latin-1 letters U+00C0..U+00FF without their marks, lower case; '\0' for the signs.
constexpr char Latin1Base[] =
    "aaaaaaaceeeeiiii"    // C0..CF
    "dnooooo\0ouuuuyts"   // D0..DF (× and ß)
    "aaaaaaaceeeeiiii"    // E0..EF
    "dnooooo\0ouuuuyty";  // F0..FF (÷)

}  // namespace

std::string NameFold::Fold(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            out += static_cast<char>(std::tolower(c));
        } else if ((c == 0xC3) && i + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[i + 1]);
            const char base = (next >= 0x80 && next <= 0xBF) ? Latin1Base[next - 0x80] : 0;
            if (base) {
                out += base;
                ++i;
            } else {
                out += name[i];
            }
        } else {
            out += name[i];
        }
    }
    return out;
}

bool NameFold::StartsWith(std::string_view name, std::string_view prefix) {
    return Fold(name).starts_with(Fold(prefix));
}

bool NameFold::Contains(std::string_view name, std::string_view part) {
    return Fold(name).find(Fold(part)) != std::string::npos;
}

}  // namespace Brellix
