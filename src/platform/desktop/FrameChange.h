#pragma once

#include <cstdint>

struct ImDrawData;

namespace Brellix {

// Tells whether a frame would put a different picture on the screen than the last one shown.
// ImGui's draw data is the whole picture (every vertex, index, clip rectangle and texture), so a
// frame whose draw data is the same as the last presented one would draw the same pixels: the
// desktop skips rasterizing and presenting it, which is nearly all of an idle frame's cost.
class FrameChange {
  public:
    // Compares `data` with the picture last shown and takes it as the new one.
    bool Changed(const ImDrawData& data);
    // The next frame is drawn whatever it holds (the window was uncovered or resized).
    void Invalidate() { _valid = false; }

  private:
    static std::uint64_t Fingerprint(const ImDrawData& data);

    std::uint64_t _last = 0;
    bool _valid = false;
};

}  // namespace Brellix
