#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/spreadsheet/BiffString.h"
#include "platform/spreadsheet/Result.h"

namespace Brellix {

class RecordWriter;

// The workbook's table of unique cell texts (SST). Cells refer to their text by index, so a text
// used by many cells is stored once. Writing splits the table over CONTINUE records the way
// readers expect: a string's header is never split, UTF-16 units are never split, and a string
// whose characters cross into the next record resumes there after a fresh flag byte.
class SharedStringTable : public Trackable {
  public:
    // Excel's limit for the text of one cell, in UTF-16 code units.
    static constexpr std::size_t MaxTextLength = 32767;

    // Index of the text, adding it on first use; fails for a text over MaxTextLength.
    Result<std::uint32_t> Add(std::string_view utf8);
    std::size_t Count() const { return _strings.size(); }
    const BiffString& At(std::uint32_t index) const { return _strings[index]; }

    // SST (+ CONTINUE) and EXTSST; `references` is the number of cells that use the table.
    void Write(RecordWriter& out, std::uint32_t references) const;

  private:
    // Lets the index be searched with a string_view, without building a string per lookup.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    std::vector<BiffString> _strings;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> _index;
};

}  // namespace Brellix
