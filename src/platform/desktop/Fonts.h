#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace Brellix {

// DejaVu Sans, regular and bold, loaded into ImGui font atlases at a few pixel sizes. A text is
// drawn from the smallest size at or above its own that has all its characters, so glyphs are
// only scaled down (up only beyond the largest): one size scaled up blurs the big letters of the
// cards and the remote.
//
// Every size has Basic Latin, Latin-1 and the few other characters the screens show ("—", "…",
// "€", "•"), except the largest, which only the big bold texts use (numbers, letters, titles):
// it has the letters, digits and punctuation of Spanish.
//
// The sizes of ordinary texts are in the ImGui context's own atlas, made at start; each larger
// size, which only big texts need (the drills' cards, the remote, a title on a big window), is in
// an atlas of its own, made the first time a text asks for it. A window holds the pixels of the
// sizes it shows, not of all (the large ones have several times the pixels of the others). With
// a cache folder, each atlas is kept there once made and read back on later runs instead of
// rasterising its glyphs again.
class Fonts {
  public:
    struct Size {
        float pixels;
        bool display;  // only the characters of big texts
    };
    static constexpr Size RegularSizes[] = {{32, false}, {64, false}, {128, false}};
    static constexpr Size BoldSizes[] = {{32, false}, {64, false}, {128, false}, {256, true}};
    // Sizes up to this one are in the atlas built at start.
    static constexpr float LargestStartSize = 64;

    // Makes the texture of an atlas just built or read (its pixels in TexPixelsAlpha8) and sets
    // the atlas's texture id; false when it cannot. The pixels are freed after it.
    using Upload = std::function<bool(ImFontAtlas&)>;
    struct Options {
        std::filesystem::path cacheFolder;  // empty: every atlas is built, none is kept
        Upload upload;                      // none: the pixels stay in the atlas (tests)
    };
    enum class Origin { Built, Cache };

    // The folder holding DejaVuSans.ttf: $BRELLIX_FONT_DIR when set, else the usual system and
    // user font folders. Empty when none has it.
    static std::optional<std::filesystem::path> FindDejaVu();

    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Loads both faces at the start sizes into the current ImGui context's atlas. False (with a
    // clear log line) when the fonts are missing or cannot be made into a texture.
    bool Load(const Options& options = {});
    bool loaded() const { return !_regular.empty(); }

    // The face to draw `text` (UTF-8) at `pixels` height with; the atlas must have been built.
    // Loads the large sizes the first time a text needs one.
    ImFont* Face(bool bold, float pixels, std::string_view text);

    // Where the atlas of a size came from; none for a large size no text has needed yet.
    Origin startOrigin() const { return _startOrigin; }
    std::optional<Origin> OriginOf(bool bold, float pixels) const;

  private:
    struct Files {
        std::filesystem::path regular, bold;
    };
    struct SizedFace {
        Size size;
        ImFont* font = nullptr;  // none until its atlas is loaded
        // A large size's own atlas, once a text asked for it.
        std::unique_ptr<ImFontAtlas> atlas;
        bool tried = false;
        std::optional<Origin> origin;
    };
    struct AtlasPlan;
    // Builds (or reads from the cache) one atlas and points the faces of its sizes at it.
    std::optional<Origin> LoadAtlas(ImFontAtlas& atlas, const AtlasPlan& plan);
    std::string CacheKey(const AtlasPlan& plan) const;
    // True when the face is loaded: a start size always, a large one once its atlas is.
    bool LoadLargeSize(bool bold, SizedFace& face);

    Options _options;
    Files _files;
    std::vector<SizedFace> _regular;  // in the order of RegularSizes
    std::vector<SizedFace> _bold;     // in the order of BoldSizes
    Origin _startOrigin = Origin::Built;
};

}  // namespace Brellix
