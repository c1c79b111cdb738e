#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/ErrorOr.h"
#include "platform/engine/Ref.h"
#include "platform/spreadsheet/CellStyle.h"
#include "platform/spreadsheet/Sheet.h"

namespace Brellix {

class RecordWriter;
class SharedStringTable;
class StyleTable;

// An Excel 97-2003 (BIFF8) workbook built in memory and written in one go: sheets by name, cell
// styles, text cells. The first sheet is the one shown when the file is opened.
class Workbook {
  public:
    // The sheet-id table (TABID) must fit in one record: 2 bytes per sheet.
    static constexpr std::size_t MaxSheets = 4112;

    Workbook();
    ~Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;

    // Adds a sheet at the end; a name Excel would refuse is an error and adds nothing.
    ErrorOr<Ref<Sheet>> CreateSheet(std::string_view name);
    // The id of a style for cells of this workbook; equal styles share one id.
    ErrorOr<CellStyle::Id> CreateCellStyle(const CellStyle& style);

    std::size_t SheetCount() const { return _sheets.size(); }
    Ref<Sheet> GetSheetAt(std::size_t index) const { return Ref<Sheet>(_sheets.at(index).get()); }

    // The "Workbook" stream: globals then every sheet. Fails for a workbook without sheets.
    ErrorOr<std::vector<std::uint8_t>> Serialise() const;
    // The whole file (compound file around the stream) into an open binary stream.
    Status Write(std::ostream& out) const;

  private:
    void WriteGlobals(RecordWriter& out, std::vector<std::size_t>& sheetOffsets) const;

    std::unique_ptr<SharedStringTable> _strings;
    std::unique_ptr<StyleTable> _styles;
    std::vector<std::unique_ptr<Sheet>> _sheets;
    std::unordered_set<std::u16string> _sheetKeys;  // case-folded names, for uniqueness
};

}  // namespace Brellix
