#include "pods/PodToken.h"

#include <random>

namespace Brellix {

PodToken PodToken::Make() {
    std::random_device entropy;  // the kernel's generator: not predictable from earlier tokens
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = entropy();
        for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4)
            text += Digits[bits & 0xF];
    }
    return PodToken(std::move(text));
}

bool PodToken::Matches(std::string_view presented) const {
    if (presented.size() != _text.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < _text.size(); ++i)
        difference |= static_cast<unsigned char>(_text[i] ^ presented[i]);
    return difference == 0;
}

}  // namespace Brellix
