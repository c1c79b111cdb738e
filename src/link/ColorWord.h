#pragma once

#include <cstdint>

namespace Brellix {

// The 32-bit 0xRRGGBBAA form of a colour, the payload of NetCode::Tint.
class ColorWord {
  public:
    struct Channels {
        float r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Channels&) const = default;
    };

    // Red, green and blue are rounded to the nearest byte (halves to even); alpha is truncated.
    // Every channel is held to 0..255, so the word never spills out of its 32 bits.
    static std::uint32_t Encode(float r, float g, float b, float a);
    static std::uint32_t Encode(const Channels& c) { return Encode(c.r, c.g, c.b, c.a); }
    // Each byte divided by 255; payload bits above 31 are ignored.
    static Channels Decode(std::uint64_t payload);
};

}  // namespace Brellix
