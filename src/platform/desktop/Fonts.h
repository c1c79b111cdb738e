#pragma once

#include <filesystem>
#include <optional>

struct ImFont;

namespace Brellix {

// DejaVu Sans, regular and bold, loaded into ImGui's font atlas with Basic Latin, Latin-1 and the
// few other characters the screens show ("—", "…", "€", "•").
class Fonts {
  public:
    static constexpr float AtlasSize = 48;  // pixels; drawn scaled to each text's size

    // The folder holding DejaVuSans.ttf: $BRELLIX_FONT_DIR when set, else the usual system and
    // user font folders. Empty when none has it.
    static std::optional<std::filesystem::path> FindDejaVu();

    // Loads both faces into the current ImGui context. False (with a clear log line) when the
    // fonts are missing.
    bool Load();
    ImFont* regular() const { return _regular; }
    ImFont* bold() const { return _bold; }

  private:
    ImFont* _regular = nullptr;
    ImFont* _bold = nullptr;
};

}  // namespace Brellix
