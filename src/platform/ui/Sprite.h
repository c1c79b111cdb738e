#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Brellix {

// A picture in memory: 8-bit RGBA pixels, rows top to bottom. Immutable once made, so images may
// share one.
class Sprite {
  public:
    Sprite(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});

    // Reads a PNG (or another format stb_image knows). Logs a warning and returns nullptr when the
    // file is missing or not a picture.
    static std::shared_ptr<const Sprite> Load(const std::string& path);

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<std::uint8_t>& pixels() const { return _rgba; }
    const std::string& name() const { return _name; }

  private:
    int _width;
    int _height;
    std::vector<std::uint8_t> _rgba;
    std::string _name;
};

}  // namespace Brellix
