#pragma once

#include <filesystem>
#include <vector>

#include "platform/media/ScreenCapture.h"

namespace Brellix {

class Window;

// Writes requested captures once the frame they asked for has been drawn: requests made before a
// frame's drawing are written from that frame, later ones from the next.
class FrameCapture final : public ScreenCapture {
  public:
    void Request(const std::filesystem::path& path) override;
    bool HasPending() const { return !_pending.empty(); }
    // After the frame is rendered, before it is presented.
    void WritePending(const Window& window);

    // Writes RGBA pixels as a PNG, creating the folder; through a temporary file, so a failed
    // write never leaves a broken picture under the final name.
    static bool WritePng(const std::filesystem::path& path, int width, int height,
                         const std::vector<std::uint8_t>& rgba);

  private:
    std::vector<std::filesystem::path> _pending;
};

}  // namespace Brellix
