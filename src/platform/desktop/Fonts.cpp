#include "platform/desktop/Fonts.h"

#include <imgui.h>

#include <cstdlib>
#include <vector>

#include "platform/log/Log.h"

namespace Brellix {

namespace {

// Pairs of first and last code point, zero-terminated; ImGui keeps the pointer, so it is static.
const ImWchar GlyphRanges[] = {
    0x0020, 0x00FF,  // Basic Latin and Latin-1: "Descripción", "ñ", "¿"
    0x2014, 0x2014,  // —
    0x2022, 0x2022,  // •
    0x2026, 0x2026,  // …
    0x20AC, 0x20AC,  // €
    0,
};

}  // namespace

std::optional<std::filesystem::path> Fonts::FindDejaVu() {
    std::vector<std::filesystem::path> folders;
    if (const char* dir = std::getenv("BRELLIX_FONT_DIR"); dir && *dir)
        folders.emplace_back(dir);
    folders.emplace_back("/usr/share/fonts/truetype/dejavu");
    folders.emplace_back("/usr/local/share/fonts/truetype/dejavu");
    folders.emplace_back("/usr/share/fonts/dejavu");
    if (const char* home = std::getenv("HOME"); home && *home)
        folders.push_back(std::filesystem::path(home) / ".local/share/fonts");
    for (auto& folder : folders) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder / "DejaVuSans.ttf", error))
            return folder;
    }
    return std::nullopt;
}

bool Fonts::Load() {
    auto folder = FindDejaVu();
    if (!folder) {
        Log::Error(
            "No se encontró la fuente DejaVu Sans (DejaVuSans.ttf); instale fonts-dejavu-core "
            "o indique su carpeta en BRELLIX_FONT_DIR");
        return false;
    }
    ImGuiIO& io = ImGui::GetIO();
    ImFontConfig config;
    config.OversampleH = 2;
    _regular = io.Fonts->AddFontFromFileTTF((*folder / "DejaVuSans.ttf").c_str(), AtlasSize,
                                            &config, GlyphRanges);
    auto boldPath = *folder / "DejaVuSans-Bold.ttf";
    std::error_code error;
    _bold = std::filesystem::is_regular_file(boldPath, error)
                ? io.Fonts->AddFontFromFileTTF(boldPath.c_str(), AtlasSize, &config, GlyphRanges)
                : _regular;
    if (!_regular || !_bold) {
        Log::Error("No se pudo cargar la fuente DejaVu Sans de " + folder->string());
        return false;
    }
    return true;
}

}  // namespace Brellix
