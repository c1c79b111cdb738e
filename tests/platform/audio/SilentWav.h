#pragma once

#include <cstdint>
#include <vector>

namespace Brellix::Testing {

// A WAV file of `seconds` of 16-bit mono silence at `rate` samples a second, as the clip loader
// and the mixer accept it.
inline std::vector<std::uint8_t> SilentWav(float seconds, int rate = 8000) {
    const std::uint32_t data = static_cast<std::uint32_t>(seconds * rate) * 2;
    std::vector<std::uint8_t> b;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    tag("RIFF");
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(rate * 2, 4);  // bytes a second
    put(2, 2);         // bytes a sample
    put(16, 2);
    tag("data");
    put(data, 4);
    b.resize(b.size() + data, 0);
    return b;
}

}  // namespace Brellix::Testing
