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
    io.Fonts->TexDesiredWidth = AtlasWidth;
    // Only as tall as the glyphs need; a power of two would nearly double it.
    io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    auto regularPath = *folder / "DejaVuSans.ttf";
    auto boldPath = *folder / "DejaVuSans-Bold.ttf";
    std::error_code error;
    bool hasBold = std::filesystem::is_regular_file(boldPath, error);
    for (std::size_t i = 0; i < AtlasSizes.size(); ++i) {
        ImFontConfig config;
        // Sideways oversampling sharpens small text only; at large sizes it just doubles memory.
        config.OversampleH = AtlasSizes[i] <= 32 ? 2 : 1;
        _regular[i] =
            io.Fonts->AddFontFromFileTTF(regularPath.c_str(), AtlasSizes[i], &config, GlyphRanges);
        _bold[i] = hasBold ? io.Fonts->AddFontFromFileTTF(boldPath.c_str(), AtlasSizes[i], &config,
                                                          GlyphRanges)
                           : _regular[i];
        if (!_regular[i] || !_bold[i]) {
            Log::Error("No se pudo cargar la fuente DejaVu Sans de " + folder->string());
            _regular.fill(nullptr);
            _bold.fill(nullptr);
            return false;
        }
    }
    return true;
}

ImFont* Fonts::Face(bool bold, float pixels) const {
    const auto& faces = bold ? _bold : _regular;
    for (std::size_t i = 0; i < AtlasSizes.size(); ++i)
        if (AtlasSizes[i] >= pixels)
            return faces[i];
    return faces.back();
}

}  // namespace Brellix
