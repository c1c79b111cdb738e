#pragma once

#include <array>
#include <filesystem>
#include <optional>

struct ImFont;

namespace Brellix {

// DejaVu Sans, regular and bold, loaded into ImGui's font atlas at a few pixel sizes with Basic
// Latin, Latin-1 and the few other characters the screens show ("—", "…", "€", "•"). A text is
// drawn from the nearest size at or above its own, so glyphs are only ever scaled down (up only
// beyond the largest): one size scaled up blurs the big letters of the cards and the remote.
class Fonts {
  public:
    static constexpr std::array<float, 4> AtlasSizes{32, 64, 128, 256};  // pixels
    // Wide enough that the largest glyphs pack into a short atlas rather than a tall one.
    static constexpr int AtlasWidth = 4096;

    // The folder holding DejaVuSans.ttf: $BRELLIX_FONT_DIR when set, else the usual system and
    // user font folders. Empty when none has it.
    static std::optional<std::filesystem::path> FindDejaVu();

    // Loads both faces into the current ImGui context. False (with a clear log line) when the
    // fonts are missing.
    bool Load();
    bool loaded() const { return _regular[0] != nullptr; }

    // The face to draw a text of `pixels` height with.
    ImFont* Face(bool bold, float pixels) const;

  private:
    std::array<ImFont*, AtlasSizes.size()> _regular{};
    std::array<ImFont*, AtlasSizes.size()> _bold{};
};

}  // namespace Brellix
