#include "platform/desktop/FrameCapture.h"

#include <stb_image_write.h>

#include <algorithm>

#include "platform/desktop/Window.h"
#include "platform/log/Log.h"

namespace Brellix {

void FrameCapture::Request(const std::filesystem::path& path) {
    if (std::find(_pending.begin(), _pending.end(), path) == _pending.end())
        _pending.push_back(path);
}

void FrameCapture::WritePending(const Window& window) {
    if (_pending.empty())
        return;
    int width = 0, height = 0;
    auto pixels = window.ReadPixels(width, height);
    for (auto& path : _pending) {
        if (pixels.empty() || !WritePng(path, width, height, pixels))
            Log::Warning("No se pudo guardar la captura " + path.string());
        else
            Log::Info("Captura guardada en " + path.string());
    }
    _pending.clear();
}

bool FrameCapture::WritePng(const std::filesystem::path& path, int width, int height,
                            const std::vector<std::uint8_t>& rgba) {
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    auto temporary = path;
    temporary += ".part";
    if (!stbi_write_png(temporary.c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace Brellix
