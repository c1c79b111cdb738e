#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

struct ImFont;

namespace Brellix {

// DejaVu Sans, regular and bold, loaded into ImGui's font atlas at a few pixel sizes. A text is
// drawn from the smallest size at or above its own that has all its characters, so glyphs are
// only scaled down (up only beyond the largest): one size scaled up blurs the big letters of the
// cards and the remote.
//
// Every size has Basic Latin, Latin-1 and the few other characters the screens show ("—", "…",
// "€", "•"), except the largest, which only the big bold texts use (numbers, letters, titles):
// it has the letters, digits and punctuation of Spanish. That keeps the atlas at about half the
// memory; a big text with another character is drawn from the next smaller size.
class Fonts {
  public:
    struct Size {
        float pixels;
        bool display;  // only the characters of big texts
    };
    static constexpr Size RegularSizes[] = {{32, false}, {64, false}, {128, false}};
    static constexpr Size BoldSizes[] = {{32, false}, {64, false}, {128, false}, {256, true}};
    // Wide enough that the largest glyphs pack into a short atlas rather than a tall one.
    static constexpr int AtlasWidth = 4096;

    // The folder holding DejaVuSans.ttf: $BRELLIX_FONT_DIR when set, else the usual system and
    // user font folders. Empty when none has it.
    static std::optional<std::filesystem::path> FindDejaVu();

    // Loads both faces into the current ImGui context. False (with a clear log line) when the
    // fonts are missing.
    bool Load();
    bool loaded() const { return !_regular.empty(); }

    // The face to draw `text` (UTF-8) at `pixels` height with; the atlas must have been built.
    ImFont* Face(bool bold, float pixels, std::string_view text) const;

  private:
    std::vector<ImFont*> _regular;  // in the order of RegularSizes
    std::vector<ImFont*> _bold;     // in the order of BoldSizes
};

}  // namespace Brellix
