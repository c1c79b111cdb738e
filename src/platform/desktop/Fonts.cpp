#include "platform/desktop/Fonts.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/desktop/FontAtlasCache.h"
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

// Pixels of glyphs per atlas row: the start sizes pack into a short atlas at this width, a
// large one needs twice it to stay short rather than tall.
constexpr int StartAtlasWidth = 2048;
constexpr int LargeAtlasWidth = 4096;
// Bumped when what an atlas holds changes in a way the key would not show.
constexpr int AtlasLayout = 1;

// The faces of one weight that `holds` takes; false if the file cannot be loaded.
bool AddFaces(ImFontAtlas& atlas, const std::filesystem::path& file,
              std::span<const Fonts::Size> sizes,
              const std::function<bool(const Fonts::Size&)>& holds) {
    for (const Fonts::Size& size : sizes) {
        if (!holds(size))
            continue;
        ImFontConfig config;
        // Sideways oversampling sharpens small text only; at large sizes it just doubles memory.
        config.OversampleH = size.pixels <= 32 ? 2 : 1;
        if (!atlas.AddFontFromFileTTF(file.c_str(), size.pixels, &config,
                                      size.display ? DisplayGlyphRanges : GlyphRanges))
            return false;
    }
    return true;
}

// A font file as the cache key names it: a replaced file has another size or time.
void Describe(std::string& key, const std::filesystem::path& file) {
    std::error_code error;
    auto bytes = std::filesystem::file_size(file, error);
    auto time = std::filesystem::last_write_time(file, error);
    key += file.string();
    key += ':';
    key += std::to_string(error ? 0 : bytes);
    key += ':';
    key += std::to_string(error ? 0 : time.time_since_epoch().count());
}

void DescribeRanges(std::string& key, const ImWchar* ranges) {
    key += '\n';
    for (const ImWchar* r = ranges; *r; ++r) {
        key += std::to_string(*r);
        key += ',';
    }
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

Fonts::Fonts() = default;
Fonts::~Fonts() = default;

// The sizes one atlas holds: the start atlas every size up to LargestStartSize of both weights, a
// large one its single size.
struct Fonts::AtlasPlan {
    std::string fileName;
    int width;
    std::function<bool(bool bold, const Size&)> holds;
};

std::string Fonts::CacheKey(const AtlasPlan& plan) const {
    std::string key = "atlas " + std::to_string(AtlasLayout);
    key += " imgui " IMGUI_VERSION " brellix " BRELLIX_VERSION " ";
    key += std::to_string(plan.width);
    auto sizes = [&](const std::filesystem::path& file, std::span<const Size> list, bool bold) {
        key += '\n';
        Describe(key, file);
        for (const Size& size : list) {
            if (!plan.holds(bold, size))
                continue;
            key += ' ';
            key += std::to_string(size.pixels);
            if (size.display)
                key += 'd';
        }
    };
    sizes(_files.regular, RegularSizes, false);
    sizes(_files.bold, BoldSizes, true);
    DescribeRanges(key, GlyphRanges);
    DescribeRanges(key, DisplayGlyphRanges);
    return key;
}

std::optional<Fonts::Origin> Fonts::LoadAtlas(ImFontAtlas& atlas, const AtlasPlan& plan) {
    const std::string key = CacheKey(plan);
    const std::filesystem::path cacheFile = _options.cacheFolder.empty()
                                                ? std::filesystem::path{}
                                                : _options.cacheFolder / plan.fileName;
    Origin origin = Origin::Cache;
    if (cacheFile.empty() || !FontAtlasCache::Load(atlas, cacheFile, key)) {
        origin = Origin::Built;
        atlas.TexDesiredWidth = plan.width;
        // Only as tall as the glyphs need; a power of two would nearly double it.
        atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
        auto regular = [&](const Size& size) { return plan.holds(false, size); };
        auto bold = [&](const Size& size) { return plan.holds(true, size); };
        if (!AddFaces(atlas, _files.regular, RegularSizes, regular) ||
            !AddFaces(atlas, _files.bold, BoldSizes, bold) || !atlas.Build()) {
            Log::Error("No se pudo cargar la fuente DejaVu Sans de " +
                       _files.regular.parent_path().string());
            atlas.Clear();
            return std::nullopt;
        }
        if (!cacheFile.empty())
            if (auto saved = FontAtlasCache::Save(atlas, cacheFile, key); saved.IsError())
                Log::Detail("Fuentes sin caché: " + saved.GetError().message);
    }
    if (_options.upload) {
        if (!_options.upload(atlas))
            return std::nullopt;
        // Now in the texture: the copy in memory can go.
        atlas.ClearTexData();
    }
    int next = 0;
    for (auto* faces : {&_regular, &_bold})
        for (SizedFace& face : *faces)
            if (plan.holds(faces == &_bold, face.size))
                face.font = atlas.Fonts[next++];
    return origin;
}

bool Fonts::Load(const Options& options) {
    auto folder = FindDejaVu();
    if (!folder) {
        Log::Error(
            "No se encontró la fuente DejaVu Sans (DejaVuSans.ttf); instale fonts-dejavu-core "
            "o indique su carpeta en BRELLIX_FONT_DIR");
        return false;
    }
    _options = options;
    _files.regular = *folder / "DejaVuSans.ttf";
    _files.bold = *folder / "DejaVuSans-Bold.ttf";
    std::error_code error;
    if (!std::filesystem::is_regular_file(_files.bold, error))
        _files.bold = _files.regular;
    _regular.clear();
    _bold.clear();
    for (const Size& size : RegularSizes)
        _regular.emplace_back().size = size;
    for (const Size& size : BoldSizes)
        _bold.emplace_back().size = size;
    const AtlasPlan start{"fuentes.atlas", StartAtlasWidth,
                          [](bool, const Size& size) { return size.pixels <= LargestStartSize; }};
    auto origin = LoadAtlas(*ImGui::GetIO().Fonts, start);
    if (!origin) {
        _regular.clear();
        _bold.clear();
        return false;
    }
    _startOrigin = *origin;
    return true;
}

bool Fonts::LoadLargeSize(bool bold, SizedFace& face) {
    if (face.font)
        return true;
    if (!face.tried) {
        face.tried = true;
        const float pixels = face.size.pixels;
        const AtlasPlan plan{std::string("fuentes-") + (bold ? "negrita-" : "") +
                                 std::to_string(static_cast<int>(pixels)) + ".atlas",
                             LargeAtlasWidth, [bold, pixels](bool b, const Size& size) {
                                 return b == bold && size.pixels == pixels;
                             }};
        face.atlas = std::make_unique<ImFontAtlas>();
        face.origin = LoadAtlas(*face.atlas, plan);
        if (!face.origin)
            face.atlas.reset();
    }
    return face.font != nullptr;
}

std::optional<Fonts::Origin> Fonts::OriginOf(bool bold, float pixels) const {
    for (const SizedFace& face : bold ? _bold : _regular)
        if (face.size.pixels == pixels)
            return face.size.pixels <= LargestStartSize ? std::optional(_startOrigin) : face.origin;
    return std::nullopt;
}

ImFont* Fonts::Face(bool bold, float pixels, std::string_view text) {
    std::vector<SizedFace>& faces = bold ? _bold : _regular;
    // The smallest size at or above the text's (the largest if none is), then smaller ones
    // until one has every character.
    std::size_t pick = 0;
    while (pick + 1 < faces.size() && faces[pick].size.pixels < pixels)
        ++pick;
    // A large size that could not be loaded: the next smaller one that is.
    while (pick > 0 && !LoadLargeSize(bold, faces[pick]))
        --pick;
    // The full character set is the same at every other size: only a display size can lack one,
    // so the characters of most texts need no looking up, frame after frame.
    if (!faces[pick].size.display)
        return faces[pick].font;
    for (std::size_t i = pick + 1; i-- > 0;)
        if (LoadLargeSize(bold, faces[i]) && HasEveryGlyph(*faces[i].font, text))
            return faces[i].font;
    return faces[pick].font;  // a character no size has: drawn as the fallback glyph
}

}  // namespace Brellix
