#pragma once

#include <filesystem>
#include <string_view>

namespace Brellix {

// Screen capture: the next complete frame is written to a PNG file. The front end that draws
// frames provides the capturer to the engine (`Engine::Provision<ScreenCapture>`); without one a
// request is logged and dropped.
class ScreenCapture {
  public:
    virtual ~ScreenCapture() = default;

    // Asks for the frame being drawn (or the next one, when drawing is over for this frame) to be
    // written to `path` once it is complete; a later request for the same path replaces it.
    virtual void Request(const std::filesystem::path& path) = 0;

    // A bare file name goes to the application's persistent data folder (AppFolders); a path is
    // used as given. Returns the path the picture will be written to.
    static std::filesystem::path CaptureScreenshot(std::string_view fileName);
};

}  // namespace Brellix
