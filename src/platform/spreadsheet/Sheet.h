#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ErrorOr.h"
#include "platform/engine/Ref.h"
#include "platform/spreadsheet/CellStyle.h"

namespace Brellix {

class RecordWriter;
class SharedStringTable;
class StyleTable;

// One worksheet: column widths and rows of text cells. Owned by its Workbook; rows and cells are
// small handles onto it, and read as failed operations once the workbook is gone.
class Sheet : public Trackable {
  public:
    // The grid the format can address.
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    // Widths are in 1/256 of a character; Excel's widest column is 255 characters.
    static constexpr int MaxColumnWidth = 255 * 256;

    class Cell {
      public:
        // Sets the text (any Unicode, UTF-8 encoded; at most 32767 UTF-16 units).
        Status SetCellValue(std::string_view text) const;
        Status SetCellStyle(CellStyle::Id style) const;
        int RowIndex() const { return _row; }
        int ColumnIndex() const { return _column; }

      private:
        friend class Sheet;
        Cell(Ref<Sheet> sheet, int row, int column) : _sheet(sheet), _row(row), _column(column) {}
        Ref<Sheet> _sheet;
        int _row;
        int _column;
    };

    class Row {
      public:
        // Creates the cell at `column`, empty and in the default style; a cell already there is
        // replaced.
        ErrorOr<Cell> CreateCell(int column) const;

      private:
        friend class Sheet;
        Row(Ref<Sheet> sheet, int row) : _sheet(sheet), _row(row) {}
        Ref<Sheet> _sheet;
        int _row;
    };

    Sheet(std::string name, Ref<SharedStringTable> strings, Ref<StyleTable> styles);

    const std::string& Name() const { return _name; }
    Status SetColumnWidth(int column, int width);
    // Creates row `index` (0-based), or returns it when it already exists.
    ErrorOr<Row> CreateRow(int index);

    // Cells with a text: each refers to the shared string table once.
    std::uint32_t TextCellCount() const { return _textCells; }
    // The worksheet substream, from its BOF to its EOF.
    void Write(RecordWriter& out, bool selected) const;

  private:
    static constexpr std::uint32_t NoText = UINT32_MAX;

    // One array of cells per sheet, ordered by row then column: no allocation per row, and the
    // cell just created (the one styled and filled next) is always found first.
    struct CellData {
        std::uint32_t key;  // row << 8 | column
        std::uint16_t xf;
        std::uint32_t text;  // index in the shared string table, or NoText for an empty cell
    };
    static std::uint32_t Key(int row, int column) {
        return static_cast<std::uint32_t>(row) << 8 | static_cast<std::uint32_t>(column);
    }

    CellData* Find(std::uint32_t key);
    void WriteSettings(RecordWriter& out) const;
    void WriteDimensions(RecordWriter& out) const;
    void WriteRows(RecordWriter& out) const;

    std::string _name;
    Ref<SharedStringTable> _strings;
    Ref<StyleTable> _styles;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> _widths;  // column, width; ascending
    std::vector<std::uint32_t> _rows;  // numbers of the rows created, ascending
    std::vector<CellData> _cells;
    std::uint32_t _textCells = 0;
};

}  // namespace Brellix
