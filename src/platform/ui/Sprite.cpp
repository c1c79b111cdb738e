#include "platform/ui/Sprite.h"

#include <stb_image.h>

#include <filesystem>

#include "platform/log/Log.h"

namespace Brellix {

Sprite::Sprite(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : _width(width), _height(height), _rgba(std::move(rgba)), _name(std::move(name)) {}

std::shared_ptr<const Sprite> Sprite::Load(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Warning("No se pudo leer la imagen " + path + ": " + stbi_failure_reason());
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return std::make_shared<const Sprite>(w, h, std::move(rgba),
                                          std::filesystem::path(path).stem().string());
}

}  // namespace Brellix
