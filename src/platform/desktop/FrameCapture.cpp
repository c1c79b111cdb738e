#include "platform/desktop/FrameCapture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <string>

#include "platform/desktop/Window.h"
#include "platform/engine/ErrorOr.h"
#include "platform/files/AppFolders.h"
#include "platform/files/AtomicFile.h"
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
        Status written = pixels.empty() ? Status(Error{"no se pudo leer el fotograma dibujado"})
                                        : WritePng(path, width, height, pixels);
        if (written)
            Log::Info("Captura guardada en " + path.string());
        else
            Log::Warning("No se pudo guardar la captura " + path.string() + ": " +
                         written.GetError().message);
        _written.insert_or_assign(path, static_cast<bool>(written));
    }
    _pending.clear();
}

bool FrameCapture::Written(const std::filesystem::path& path) const {
    auto found = _written.find(path);
    return found != _written.end() && found->second;
}

Status FrameCapture::WritePng(const std::filesystem::path& path, int width, int height,
                              const std::vector<std::uint8_t>& rgba) {
    // Encoded in memory first: the file is then written by the atomic writer, which checks every
    // write, where stb's own file output would not notice a full disk.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4))
        return Error{"no se pudo codificar la imagen PNG"};
    return AtomicFile::Write(
        path,
        [&](std::ostream& out) -> Status {
            out.write(png.data(), static_cast<std::streamsize>(png.size()));
            return {};
        },
        // The program's own data folder is made when missing; a folder
        // someone named is theirs to make.
        {.createFolder = path.parent_path() == AppFolders::PersistentData(), .mode = 0644});
}

}  // namespace Brellix
