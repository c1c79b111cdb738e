#include "link/ColorWord.h"

#include <algorithm>
#include <cmath>

namespace Brellix {

namespace {

// A NaN channel has no sensible byte; it reads as 0.
std::uint32_t Clamp(float value) {
    if (std::isnan(value))
        return 0;
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f));
}

std::uint32_t RoundedByte(float channel) {
    // The product stays single precision: 0.5 * 255 is exactly 127.5 and must go to 128.
    float scaled = channel * 255.0f;
    return Clamp(std::nearbyint(scaled));  // the default mode rounds halves to even
}

std::uint32_t TruncatedByte(float channel) {
    return Clamp(std::trunc(channel * 255.0f));
}

}  // namespace

std::uint32_t ColorWord::Encode(float r, float g, float b, float a) {
    return RoundedByte(r) << 24 | RoundedByte(g) << 16 | RoundedByte(b) << 8 | TruncatedByte(a);
}

ColorWord::Channels ColorWord::Decode(std::uint64_t payload) {
    auto byte = [payload](int shift) {
        return static_cast<float>((payload >> shift) & 0xFF) / 255.0f;
    };
    return Channels{byte(24), byte(16), byte(8), byte(0)};
}

}  // namespace Brellix
