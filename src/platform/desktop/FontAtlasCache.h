#pragma once

#include <filesystem>
#include <string_view>

#include "platform/engine/ErrorOr.h"

struct ImFontAtlas;

namespace Brellix {

// A built ImGui font atlas kept in a file, so that later runs skip rasterising the glyphs: the
// faces' metrics, every glyph's box and texture coordinates, and the alpha pixels, under a key
// that names what the atlas was built from (font files, sizes, program and ImGui versions) and a
// checksum over it all. A file that is damaged, truncated or made for another key is not used.
class FontAtlasCache {
  public:
    // Fills an atlas that has no fonts yet from `file`, as Build() would have left it, when the
    // file holds a sound atlas for `key`. False, with the atlas untouched, otherwise.
    static bool Load(ImFontAtlas& atlas, const std::filesystem::path& file, std::string_view key);

    // Writes a built atlas (its alpha pixels still in memory) to `file` under `key`, making its
    // folder if need be; the file is replaced whole or not at all.
    static Status Save(const ImFontAtlas& atlas, const std::filesystem::path& file,
                       std::string_view key);
};

}  // namespace Brellix
