#include "platform/spreadsheet/Sheet.h"

#include <algorithm>

#include "platform/spreadsheet/RecordWriter.h"
#include "platform/spreadsheet/SharedStringTable.h"
#include "platform/spreadsheet/StyleTable.h"

namespace Brellix {

namespace {

constexpr std::uint16_t EOF_ = 0x000A;
constexpr std::uint16_t CALCMODE = 0x000D;
constexpr std::uint16_t CALCCOUNT = 0x000C;
constexpr std::uint16_t REFMODE = 0x000F;
constexpr std::uint16_t ITERATION = 0x0011;
constexpr std::uint16_t DELTA = 0x0010;
constexpr std::uint16_t SAVERECALC = 0x005F;
constexpr std::uint16_t PRINTHEADERS = 0x002A;
constexpr std::uint16_t PRINTGRIDLINES = 0x002B;
constexpr std::uint16_t GRIDSET = 0x0082;
constexpr std::uint16_t GUTS = 0x0080;
constexpr std::uint16_t DEFAULTROWHEIGHT = 0x0225;
constexpr std::uint16_t WSBOOL = 0x0081;
constexpr std::uint16_t DEFCOLWIDTH = 0x0055;
constexpr std::uint16_t COLINFO = 0x007D;
constexpr std::uint16_t DIMENSIONS = 0x0200;
constexpr std::uint16_t ROW = 0x0208;
constexpr std::uint16_t LABELSST = 0x00FD;
constexpr std::uint16_t BLANK = 0x0201;
constexpr std::uint16_t WINDOW2 = 0x023E;

constexpr std::uint16_t DefaultXf = 15;
constexpr std::uint16_t DefaultRowHeight = 0x00FF;  // twips

Error Gone() {
    return Error{"La hoja ya no existe"};
}

}  // namespace

Sheet::Sheet(std::string name, Ref<SharedStringTable> strings, Ref<StyleTable> styles)
    : _name(std::move(name)), _strings(strings), _styles(styles) {}

Status Sheet::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= MaxColumns)
        return Error{"Columna fuera del rango del libro: " + std::to_string(column)};
    if (width < 0 || width > MaxColumnWidth)
        return Error{"Ancho de columna fuera de rango: " + std::to_string(width)};
    const auto col = static_cast<std::uint16_t>(column);
    auto at = std::lower_bound(_widths.begin(), _widths.end(), col,
                               [](const auto& entry, std::uint16_t c) { return entry.first < c; });
    if (at != _widths.end() && at->first == col)
        at->second = static_cast<std::uint16_t>(width);
    else
        _widths.insert(at, {col, static_cast<std::uint16_t>(width)});
    return {};
}

ErrorOr<Sheet::Row> Sheet::CreateRow(int index) {
    if (index < 0 || index >= MaxRows)
        return Error{"Fila fuera del rango del libro (máximo 65536 filas): " +
                     std::to_string(index)};
    const auto row = static_cast<std::uint32_t>(index);
    if (_rows.empty() || _rows.back() < row) {
        _rows.push_back(row);
    } else {
        auto at = std::lower_bound(_rows.begin(), _rows.end(), row);
        if (*at != row)
            _rows.insert(at, row);
    }
    return Row(Ref<Sheet>(this), index);
}

Sheet::CellData* Sheet::Find(std::uint32_t key) {
    if (!_cells.empty() && _cells.back().key == key)
        return &_cells.back();
    auto at = std::lower_bound(_cells.begin(), _cells.end(), key,
                               [](const CellData& c, std::uint32_t k) { return c.key < k; });
    return at != _cells.end() && at->key == key ? &*at : nullptr;
}

ErrorOr<Sheet::Cell> Sheet::Row::CreateCell(int column) const {
    Sheet* sheet = _sheet.Get();
    if (!sheet)
        return Gone();
    if (column < 0 || column >= MaxColumns)
        return Error{"Columna fuera del rango del libro (máximo 256 columnas): " +
                     std::to_string(column)};
    auto& cells = sheet->_cells;
    const CellData fresh{Key(_row, column), DefaultXf, NoText};
    // Sheets are filled row by row, left to right, so appending is the usual case.
    if (cells.empty() || cells.back().key < fresh.key) {
        cells.push_back(fresh);
    } else if (CellData* existing = sheet->Find(fresh.key)) {
        if (existing->text != NoText)
            --sheet->_textCells;
        *existing = fresh;
    } else {
        auto at = std::lower_bound(cells.begin(), cells.end(), fresh.key,
                                   [](const CellData& c, std::uint32_t k) { return c.key < k; });
        cells.insert(at, fresh);
    }
    return Cell(_sheet, _row, column);
}

Status Sheet::Cell::SetCellValue(std::string_view text) const {
    Sheet* sheet = _sheet.Get();
    SharedStringTable* strings = sheet ? sheet->_strings.Get() : nullptr;
    if (!strings)
        return Gone();
    CellData* cell = sheet->Find(Key(_row, _column));
    if (!cell)
        return Gone();
    const std::uint32_t index = TRY(strings->Add(text));
    if (cell->text == NoText)
        ++sheet->_textCells;
    cell->text = index;
    return {};
}

Status Sheet::Cell::SetCellStyle(CellStyle::Id style) const {
    Sheet* sheet = _sheet.Get();
    StyleTable* styles = sheet ? sheet->_styles.Get() : nullptr;
    if (!styles)
        return Gone();
    if (!styles->Contains(style))
        return Error{"Estilo de celda desconocido en este libro"};
    CellData* cell = sheet->Find(Key(_row, _column));
    if (!cell)
        return Gone();
    cell->xf = style.xf;
    return {};
}

void Sheet::Write(RecordWriter& out, bool selected) const {
    out.Bof(RecordWriter::Worksheet);

    WriteSettings(out);
    WriteDimensions(out);
    WriteRows(out);

    out.Begin(WINDOW2);
    // Grid, headers, zeros, automatic grid colour, outline symbols; the first sheet is the
    // selected and shown one, matching the workbook window.
    out.PutU16(selected ? 0x06B6 : 0x00B6);
    out.PutU16(0);     // top row
    out.PutU16(0);     // left column
    out.PutU16(0x40);  // grid colour: automatic
    out.PutU16(0);
    out.PutU16(0);  // page break preview zoom: default
    out.PutU16(0);  // normal zoom: default
    out.PutU32(0);
    out.End();
    out.Empty(EOF_);
}

void Sheet::WriteSettings(RecordWriter& out) const {
    out.Word(CALCMODE, 1);  // automatic
    out.Word(CALCCOUNT, 100);
    out.Word(REFMODE, 1);  // A1
    out.Word(ITERATION, 0);
    out.Begin(DELTA);
    out.PutF64(0.001);
    out.End();
    out.Word(SAVERECALC, 1);
    out.Word(PRINTHEADERS, 0);
    out.Word(PRINTGRIDLINES, 0);
    out.Word(GRIDSET, 1);
    out.Begin(GUTS);
    out.PutZeros(8);
    out.End();
    out.Begin(DEFAULTROWHEIGHT);
    out.PutU16(0);
    out.PutU16(DefaultRowHeight);
    out.End();
    out.Word(WSBOOL, 0x04C1);
    out.Word(DEFCOLWIDTH, 8);
    for (const auto& [column, width] : _widths) {
        out.Begin(COLINFO);
        out.PutU16(column);
        out.PutU16(column);
        out.PutU16(width);
        out.PutU16(DefaultXf);
        out.PutU16(0);  // visible, no outline
        out.PutU16(0);
        out.End();
    }
}

void Sheet::WriteDimensions(RecordWriter& out) const {
    std::uint16_t firstCol = 0, lastCol = 0;
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        const auto column = static_cast<std::uint16_t>(_cells[i].key & 0xFF);
        firstCol = i == 0 ? column : std::min(firstCol, column);
        lastCol = i == 0 ? column + 1 : std::max<std::uint16_t>(lastCol, column + 1);
    }
    out.Begin(DIMENSIONS);
    out.PutU32(_rows.empty() ? 0 : _rows.front());
    out.PutU32(_rows.empty() ? 0 : _rows.back() + 1);  // one past the last
    out.PutU16(firstCol);
    out.PutU16(lastCol);  // one past the last
    out.PutU16(0);
    out.End();
}

void Sheet::WriteRows(RecordWriter& out) const {
    std::size_t next = 0;  // first cell of the current row
    for (const std::uint32_t r : _rows) {
        std::size_t end = next;
        while (end < _cells.size() && _cells[end].key >> 8 == r)
            ++end;
        const auto row = static_cast<std::uint16_t>(r);
        std::uint8_t* at = out.Extend(20);
        RecordWriter::Store16(at, ROW);
        RecordWriter::Store16(at + 2, 16);
        RecordWriter::Store16(at + 4, row);
        RecordWriter::Store16(at + 6, end > next ? _cells[next].key & 0xFF : 0);
        RecordWriter::Store16(at + 8, end > next ? (_cells[end - 1].key & 0xFF) + 1 : 0);
        RecordWriter::Store16(at + 10, DefaultRowHeight);
        RecordWriter::Store16(at + 12, 0);
        RecordWriter::Store16(at + 14, 0);
        RecordWriter::Store32(at + 16, 0x000F0100);  // default format 15; the required bit 8
        // Cells are most of a sheet: each is written as one fixed-size block.
        for (; next < end; ++next) {
            const CellData& cell = _cells[next];
            const auto column = static_cast<std::uint16_t>(cell.key & 0xFF);
            if (cell.text == NoText) {
                at = out.Extend(10);
                RecordWriter::Store16(at, BLANK);
                RecordWriter::Store16(at + 2, 6);
                RecordWriter::Store16(at + 4, row);
                RecordWriter::Store16(at + 6, column);
                RecordWriter::Store16(at + 8, cell.xf);
            } else {
                at = out.Extend(14);
                RecordWriter::Store16(at, LABELSST);
                RecordWriter::Store16(at + 2, 10);
                RecordWriter::Store16(at + 4, row);
                RecordWriter::Store16(at + 6, column);
                RecordWriter::Store16(at + 8, cell.xf);
                RecordWriter::Store32(at + 10, cell.text);
            }
        }
    }
}

}  // namespace Brellix
