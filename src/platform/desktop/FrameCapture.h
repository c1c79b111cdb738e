#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/engine/ErrorOr.h"
#include "platform/media/ScreenCapture.h"

namespace Brellix {

class Window;

// Writes requested captures once the frame they asked for has been drawn: requests made before a
// frame's drawing are written from that frame, later ones from the next. Every write is checked;
// the log says "Captura guardada" only for a picture that is on the disk whole.
class FrameCapture final : public ScreenCapture {
  public:
    void Request(const std::filesystem::path& path) override;
    bool HasPending() const { return !_pending.empty(); }
    // After the frame is rendered, before it is presented.
    void WritePending(const Window& window);

    // The last write to `path` succeeded (a failure was logged with its reason).
    bool Written(const std::filesystem::path& path) const;

    // Writes RGBA pixels as a PNG (mode 0644: pictures are for sharing), creating the folder;
    // atomically, so a failed write (a full disk) never replaces a good picture with a broken one.
    static Status WritePng(const std::filesystem::path& path, int width, int height,
                           const std::vector<std::uint8_t>& rgba);

  private:
    std::vector<std::filesystem::path> _pending;
    std::map<std::filesystem::path, bool> _written;
};

}  // namespace Brellix
