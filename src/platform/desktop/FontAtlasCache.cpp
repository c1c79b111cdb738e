#include "platform/desktop/FontAtlasCache.h"

#include <imgui.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "platform/files/TextFile.h"

namespace Brellix {

namespace {

// The file's own layout; a change to it changes this mark, so older files are simply rebuilt.
constexpr char Magic[8] = {'B', 'R', 'X', 'A', 'T', 'L', 'S', '1'};
// Far above any atlas of ours (a few megabytes); a bigger file is not read.
constexpr std::size_t MaxFileBytes = 64u << 20;
constexpr std::uint32_t MaxSide = 16384;

// The file is read back only on the machine that wrote it (a cache), so values are kept in the
// machine's own byte order.
class Writer {
  public:
    template <typename T>
    void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        _bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void PutBytes(const void* data, std::size_t size) {
        _bytes.append(static_cast<const char*>(data), size);
    }
    void PutText(std::string_view text) {
        Put(static_cast<std::uint32_t>(text.size()));
        PutBytes(text.data(), text.size());
    }
    // The checksum of all before it, last.
    std::string Finish() {
        Put(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(_bytes.data()), _bytes.size())));
        return std::move(_bytes);
    }

  private:
    std::string _bytes;
};

// Reads what Writer wrote; any read past the end leaves it failed rather than reading on.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}
    template <typename T>
    T Get() {
        T value{};
        if (const char* at = Take(sizeof value))
            std::memcpy(&value, at, sizeof value);
        return value;
    }
    const char* Take(std::size_t size) {
        if (_failed || size > _bytes.size() - _at) {
            _failed = true;
            return nullptr;
        }
        const char* at = _bytes.data() + _at;
        _at += size;
        return at;
    }
    std::string_view GetText() {
        auto size = Get<std::uint32_t>();
        const char* at = Take(size);
        return at ? std::string_view(at, size) : std::string_view{};
    }
    bool ok() const { return !_failed; }
    bool atEnd() const { return _at == _bytes.size(); }

  private:
    std::string_view _bytes;
    std::size_t _at = 0;
    bool _failed = false;
};

// The body of the file (all but the trailing checksum) when the checksum matches it.
std::optional<std::string_view> CheckedBody(std::string_view bytes) {
    if (bytes.size() < sizeof Magic + sizeof(std::uint32_t))
        return std::nullopt;
    std::string_view body = bytes.substr(0, bytes.size() - sizeof(std::uint32_t));
    std::uint32_t stored = 0;
    std::memcpy(&stored, bytes.data() + body.size(), sizeof stored);
    auto actual = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
    if (stored != actual || body.substr(0, sizeof Magic) != std::string_view(Magic, sizeof Magic))
        return std::nullopt;
    return body.substr(sizeof Magic);
}

struct StoredLines {
    ImVec4 uv[IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1];
};
static_assert(sizeof(StoredLines) == sizeof(ImFontAtlas::TexUvLines));

struct StoredGlyph {
    std::uint32_t codepoint;
    float advanceX, x0, y0, x1, y1, u0, v0, u1, v1;
};

struct StoredFace {
    float size, ascent, descent;
    ImWchar fallback, ellipsis, dot;
    std::vector<StoredGlyph> glyphs;
};

}  // namespace

Status FontAtlasCache::Save(const ImFontAtlas& atlas, const std::filesystem::path& file,
                            std::string_view key) {
    if (!atlas.TexPixelsAlpha8 || atlas.TexWidth <= 0 || atlas.TexHeight <= 0)
        return Error{"El atlas de las fuentes no tiene sus píxeles para guardar en " +
                     file.string()};
    Writer out;
    out.PutBytes(Magic, sizeof Magic);
    out.PutText(key);
    out.Put(static_cast<std::uint32_t>(atlas.TexWidth));
    out.Put(static_cast<std::uint32_t>(atlas.TexHeight));
    out.Put(atlas.TexUvScale);
    out.Put(atlas.TexUvWhitePixel);
    out.Put(atlas.TexUvLines);
    out.Put(static_cast<std::uint32_t>(atlas.Fonts.Size));
    for (const ImFont* font : atlas.Fonts) {
        out.Put(font->FontSize);
        out.Put(font->Ascent);
        out.Put(font->Descent);
        out.Put(font->FallbackChar);
        out.Put(font->EllipsisChar);
        out.Put(font->DotChar);
        out.Put(static_cast<std::uint32_t>(font->Glyphs.Size));
        for (const ImFontGlyph& g : font->Glyphs)
            out.Put(StoredGlyph{g.Codepoint, g.AdvanceX, g.X0, g.Y0, g.X1, g.Y1, g.U0, g.V0, g.U1,
                                g.V1});
    }
    out.PutBytes(atlas.TexPixelsAlpha8, static_cast<std::size_t>(atlas.TexWidth) *
                                            static_cast<std::size_t>(atlas.TexHeight));
    const std::string bytes = out.Finish();
    AtomicFile::Options options;
    options.createFolder = true;
    options.syncData = false;  // a cache: a file lost in a crash is only built again
    return AtomicFile::Write(
        file,
        [&](std::ostream& stream) -> Status {
            stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return {};
        },
        options);
}

bool FontAtlasCache::Load(ImFontAtlas& atlas, const std::filesystem::path& file,
                          std::string_view key) {
    if (atlas.Fonts.Size != 0)
        return false;
    auto read = TextFile::Read(file, MaxFileBytes);
    if (read.IsError() || !read.Value())
        return false;
    const std::string& bytes = *read.Value();
    auto body = CheckedBody(bytes);
    if (!body)
        return false;
    Reader in(*body);
    if (in.GetText() != key)
        return false;
    const auto width = in.Get<std::uint32_t>();
    const auto height = in.Get<std::uint32_t>();
    const auto uvScale = in.Get<ImVec2>();
    const auto whitePixel = in.Get<ImVec2>();
    const auto lines = in.Get<StoredLines>();
    const auto faceCount = in.Get<std::uint32_t>();
    if (!in.ok() || width == 0 || height == 0 || width > MaxSide || height > MaxSide ||
        faceCount == 0 || faceCount > 64)
        return false;
    std::vector<StoredFace> faces(faceCount);
    for (StoredFace& face : faces) {
        face.size = in.Get<float>();
        face.ascent = in.Get<float>();
        face.descent = in.Get<float>();
        face.fallback = in.Get<ImWchar>();
        face.ellipsis = in.Get<ImWchar>();
        face.dot = in.Get<ImWchar>();
        const auto glyphCount = in.Get<std::uint32_t>();
        if (!in.ok() || glyphCount == 0 || glyphCount > 0x10000)
            return false;
        face.glyphs.resize(glyphCount);
        for (StoredGlyph& glyph : face.glyphs)
            glyph = in.Get<StoredGlyph>();
    }
    const std::size_t pixelCount = static_cast<std::size_t>(width) * height;
    const char* pixels = in.Take(pixelCount);
    if (!pixels || !in.atEnd())
        return false;

    // All read and checked: only now is the atlas changed.
    atlas.TexWidth = static_cast<int>(width);
    atlas.TexHeight = static_cast<int>(height);
    atlas.TexUvScale = uvScale;
    atlas.TexUvWhitePixel = whitePixel;
    std::memcpy(atlas.TexUvLines, lines.uv, sizeof atlas.TexUvLines);
    atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(pixelCount));
    std::memcpy(atlas.TexPixelsAlpha8, pixels, pixelCount);
    for (const StoredFace& face : faces) {
        ImFont* font = IM_NEW(ImFont)();
        font->ContainerAtlas = &atlas;
        font->FontSize = face.size;
        font->Ascent = face.ascent;
        font->Descent = face.descent;
        font->FallbackChar = face.fallback;
        font->EllipsisChar = face.ellipsis;
        font->DotChar = face.dot;
        for (const StoredGlyph& g : face.glyphs)
            font->AddGlyph(nullptr, static_cast<ImWchar>(g.codepoint), g.x0, g.y0, g.x1, g.y1, g.u0,
                           g.v0, g.u1, g.v1, g.advanceX);
        font->BuildLookupTable();
        atlas.Fonts.push_back(font);
    }
    atlas.TexReady = true;
    return true;
}

}  // namespace Brellix
