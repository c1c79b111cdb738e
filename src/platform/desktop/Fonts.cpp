#include "platform/desktop/Fonts.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <span>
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

// What big texts show: Basic Latin and the accented letters and opening marks of Spanish.
const ImWchar DisplayGlyphRanges[] = {
    0x0020, 0x007E,  // Basic Latin
    0x00A1, 0x00A1,  // ¡
    0x00BF, 0x00BF,  // ¿
    0x00C1, 0x00C1, 0x00C9, 0x00C9, 0x00CD, 0x00CD, 0x00D1,
    0x00D1, 0x00D3, 0x00D3, 0x00DA, 0x00DA, 0x00DC, 0x00DC,  // Á É Í Ñ Ó Ú Ü
    0x00E1, 0x00E1, 0x00E9, 0x00E9, 0x00ED, 0x00ED, 0x00F1,
    0x00F1, 0x00F3, 0x00F3, 0x00FA, 0x00FA, 0x00FC, 0x00FC,  // á é í ñ ó ú ü
    0,
};

bool HasEveryGlyph(const ImFont& font, std::string_view text) {
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end) {
        unsigned int c = 0;
        const int length = ImTextCharFromUtf8(&c, at, end);
        if (length <= 0)
            break;
        at += length;
        if (c == '\n' || c == ' ')
            continue;
        if (c > 0xFFFF || !font.FindGlyphNoFallback(static_cast<ImWchar>(c)))
            return false;
    }
    return true;
}

// The faces of one weight at the given sizes; empty if the file cannot be loaded.
std::vector<ImFont*> AddFaces(ImFontAtlas& atlas, const std::filesystem::path& file,
                              std::span<const Fonts::Size> sizes) {
    std::vector<ImFont*> faces;
    for (const Fonts::Size& size : sizes) {
        ImFontConfig config;
        // Sideways oversampling sharpens small text only; at large sizes it just doubles memory.
        config.OversampleH = size.pixels <= 32 ? 2 : 1;
        ImFont* face = atlas.AddFontFromFileTTF(file.c_str(), size.pixels, &config,
                                                size.display ? DisplayGlyphRanges : GlyphRanges);
        if (!face)
            return {};
        faces.push_back(face);
    }
    return faces;
}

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
    if (!std::filesystem::is_regular_file(boldPath, error))
        boldPath = regularPath;
    _regular = AddFaces(*io.Fonts, regularPath, RegularSizes);
    _bold = AddFaces(*io.Fonts, boldPath, BoldSizes);
    if (_regular.empty() || _bold.empty()) {
        Log::Error("No se pudo cargar la fuente DejaVu Sans de " + folder->string());
        _regular.clear();
        _bold.clear();
        return false;
    }
    return true;
}

ImFont* Fonts::Face(bool bold, float pixels, std::string_view text) const {
    const std::vector<ImFont*>& faces = bold ? _bold : _regular;
    // The smallest size at or above the text's (the largest if none is), then smaller ones
    // until one has every character.
    std::size_t pick = 0;
    while (pick + 1 < faces.size() && faces[pick]->FontSize < pixels)
        ++pick;
    // The full character set is the same at every other size: only a display size can lack one,
    // so the characters of most texts need no looking up, frame after frame.
    if (!(bold ? BoldSizes : RegularSizes)[pick].display)
        return faces[pick];
    for (std::size_t i = pick + 1; i-- > 0;)
        if (HasEveryGlyph(*faces[i], text))
            return faces[i];
    return faces[pick];  // a character no size has: drawn as the fallback glyph
}

}  // namespace Brellix
