#pragma once

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/geometry/Color.h"

namespace Brellix::Testing {

// A captured frame read back as RGBA pixels.
struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    // Whether the pixel is `c` (channels 0..1) within `tolerance` levels of 255 per channel.
    bool Is(float x, float y, Color c, int tolerance = 8) const {
        const unsigned char* p = At(static_cast<int>(x), static_cast<int>(y));
        auto near = [&](unsigned char v, float want) {
            return std::abs(v - static_cast<int>(want * 255 + 0.5f)) <= tolerance;
        };
        return near(p[0], c.r) && near(p[1], c.g) && near(p[2], c.b);
    }
};

inline Png ReadPng(const std::filesystem::path& path) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 4);
    if (data) {
        png.rgba.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 4);
        stbi_image_free(data);
    }
    return png;
}

}  // namespace Brellix::Testing
