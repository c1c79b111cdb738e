#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/ErrorOr.h"
#include "platform/engine/Ref.h"
#include "platform/spreadsheet/CellStyle.h"

namespace Brellix {

class RecordWriter;

// The workbook's fonts and cell formats (FONT, XF and STYLE records). The format's fixed defaults
// come first (four fonts, fifteen style formats, the default cell format 15); every distinct
// CellStyle then gets one cell format and every distinct font one FONT record.
class StyleTable : public Trackable {
  public:
    // Formats beyond this make Excel refuse the file.
    static constexpr std::size_t MaxStyles = 4000;
    static constexpr std::uint16_t FirstCellXf = 16;

    // The id of the style, registering it on first use. Fails on a colour outside the palette or
    // when the workbook already has MaxStyles formats.
    ErrorOr<CellStyle::Id> Add(const CellStyle& style);
    bool Contains(CellStyle::Id id) const { return id.xf < FirstCellXf + _styles.size(); }

    void Write(RecordWriter& out) const;

  private:
    std::uint16_t FontIndex(const CellStyle::Font& font);
    void WriteFont(RecordWriter& out, const CellStyle::Font& font) const;
    void WriteXf(RecordWriter& out, const CellStyle& style, std::uint16_t font) const;

    std::vector<CellStyle> _styles;          // XF 16 onwards
    std::vector<std::uint16_t> _styleFonts;  // font index of each of _styles
    std::vector<CellStyle::Font> _fonts;     // FONT records after the four defaults
};

}  // namespace Brellix
