#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ErrorOr.h"
#include "platform/engine/Ref.h"
#include "platform/spreadsheet/BiffString.h"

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
    ErrorOr<std::uint32_t> Add(std::string_view utf8);
    std::size_t Count() const { return _strings.size(); }

    // SST (+ CONTINUE) and EXTSST; `references` is the number of cells that use the table.
    void Write(RecordWriter& out, std::uint32_t references) const;

  private:
    // The index from text to string number: open addressing over the texts' UTF-8, kept back to
    // back in one buffer. Every cell looks its text up here, so this is the hot path.
    struct Key {
        std::size_t hash;
        std::size_t offset;  // in _keys
        std::size_t length;
    };
    std::string_view KeyText(const Key& key) const {
        return std::string_view(_keys).substr(key.offset, key.length);
    }
    void Grow();

    std::vector<BiffString> _strings;
    std::vector<Key> _keyOf;            // one per string
    std::string _keys;                  // the UTF-8 of every string
    std::vector<std::uint32_t> _slots;  // string number + 1, or 0 for a free slot
};

}  // namespace Brellix
