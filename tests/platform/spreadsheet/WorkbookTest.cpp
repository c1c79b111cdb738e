#include "platform/spreadsheet/Workbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "BiffRecords.h"
#include "platform/spreadsheet/CompoundFile.h"
#include "platform/spreadsheet/RecordWriter.h"
#include "platform/spreadsheet/StyleTable.h"

namespace Brellix {
namespace {

constexpr std::uint16_t BOF = 0x0809;
constexpr std::uint16_t EOF_ = 0x000A;
constexpr std::uint16_t FONT = 0x0031;
constexpr std::uint16_t XF = 0x00E0;
constexpr std::uint16_t BOUNDSHEET = 0x0085;
constexpr std::uint16_t SST = 0x00FC;
constexpr std::uint16_t DIMENSIONS = 0x0200;
constexpr std::uint16_t ROW = 0x0208;
constexpr std::uint16_t LABELSST = 0x00FD;
constexpr std::uint16_t WINDOW2 = 0x023E;

std::vector<BiffRecord> Records(const Workbook& book) {
    auto stream = book.Serialise();
    EXPECT_FALSE(stream.IsError()) << stream.GetError().message;
    EXPECT_GE(stream.Value().size(), CompoundFile::MinStreamSize);
    return SplitRecords(stream.Value());
}

int CountOf(const std::vector<BiffRecord>& records, std::uint16_t type) {
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [&](const BiffRecord& r) { return r.type == type; }));
}

Sheet::Cell Put(Sheet& sheet, int row, int column, std::string_view text) {
    auto r = sheet.CreateRow(row);
    EXPECT_FALSE(r.IsError());
    auto cell = r.Value().CreateCell(column);
    EXPECT_FALSE(cell.IsError());
    EXPECT_FALSE(cell.Value().SetCellValue(text).IsError());
    return cell.Value();
}

TEST(Workbook, WithoutSheetsWritesNothing) {
    Workbook book;
    std::ostringstream out;
    EXPECT_TRUE(book.Write(out).IsError());
    EXPECT_TRUE(out.str().empty());
}

TEST(Workbook, RefusedSheetNameAddsNoSheet) {
    Workbook book;
    ASSERT_FALSE(book.CreateSheet("Datos").IsError());
    auto again = book.CreateSheet("datos");
    ASSERT_TRUE(again.IsError());
    EXPECT_NE(again.GetError().message.find("datos"), std::string::npos);
    EXPECT_TRUE(book.CreateSheet("a/b").IsError());
    EXPECT_EQ(book.SheetCount(), 1u);
}

TEST(Workbook, SubstreamsAreLaidOutForReaders) {
    Workbook book;
    Sheet& first = *book.CreateSheet("Uno").Value();
    Sheet& second = *book.CreateSheet("Dos").Value();
    Put(first, 0, 0, "a");
    Put(second, 3, 1, "b");
    Put(second, 5, 4, "c");
    const auto records = Records(book);

    ASSERT_EQ(records.front().type, BOF);
    EXPECT_EQ(records.front().U16(2), 0x0005);  // globals
    std::vector<std::uint32_t> sheetStarts;
    for (const BiffRecord& r : records) {
        if (r.type == BOUNDSHEET)
            sheetStarts.push_back(r.U32(0));
    }
    ASSERT_EQ(sheetStarts.size(), 2u);
    int selected = 0;
    for (std::size_t s = 0; s < sheetStarts.size(); ++s) {
        auto at = std::find_if(records.begin(), records.end(),
                               [&](const BiffRecord& r) { return r.offset == sheetStarts[s]; });
        ASSERT_NE(at, records.end()) << "sheet " << s << " offset is not a record";
        ASSERT_EQ(at->type, BOF);
        EXPECT_EQ(at->U16(2), 0x0010);  // worksheet
        auto end =
            std::find_if(at, records.end(), [](const BiffRecord& r) { return r.type == EOF_; });
        auto dims = std::find_if(at, end, [](const BiffRecord& r) { return r.type == DIMENSIONS; });
        auto firstRow = std::find_if(at, end, [](const BiffRecord& r) { return r.type == ROW; });
        auto window = std::find_if(at, end, [](const BiffRecord& r) { return r.type == WINDOW2; });
        ASSERT_NE(dims, end);
        ASSERT_NE(window, end);
        EXPECT_LT(dims - at, firstRow - at);
        EXPECT_LT(firstRow - at, window - at);
        if (window->U16(0) & 0x0200)
            ++selected;
        if (s == 1) {
            // 0-based first row and column, one past the last.
            EXPECT_EQ(dims->U32(0), 3u);
            EXPECT_EQ(dims->U32(4), 6u);
            EXPECT_EQ(dims->U16(8), 1);
            EXPECT_EQ(dims->U16(10), 5);
        }
    }
    EXPECT_EQ(selected, 1);
    for (const BiffRecord& r : records)
        EXPECT_LE(r.body.size(), RecordWriter::MaxBody);
}

TEST(Workbook, EmptySheetHasEmptyDimensions) {
    Workbook book;
    ASSERT_FALSE(book.CreateSheet("Vacía").IsError());
    const auto records = Records(book);
    auto dims = std::find_if(records.begin(), records.end(),
                             [](const BiffRecord& r) { return r.type == DIMENSIONS; });
    ASSERT_NE(dims, records.end());
    EXPECT_EQ(dims->body, std::vector<std::uint8_t>(14, 0));
    EXPECT_EQ(CountOf(records, ROW), 0);
}

TEST(Workbook, CellsAreWrittenOnceInColumnOrder) {
    Workbook book;
    Sheet& sheet = *book.CreateSheet("Hoja").Value();
    Put(sheet, 0, 2, "c");
    Put(sheet, 0, 0, "a");
    Put(sheet, 0, 2, "C");  // replaces the first cell at column 2
    Put(sheet, 0, 1, "b");
    const auto records = Records(book);
    std::vector<int> columns;
    for (const BiffRecord& r : records) {
        if (r.type == LABELSST) {
            EXPECT_EQ(r.body.size(), 10u);
            columns.push_back(r.U16(2));
        }
    }
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 2}));
    auto sst = std::find_if(records.begin(), records.end(),
                            [](const BiffRecord& r) { return r.type == SST; });
    ASSERT_NE(sst, records.end());
    EXPECT_EQ(sst->U32(0), 3u);  // references: one per cell
}

TEST(Workbook, OneFormatPerDistinctStyle) {
    Workbook book;
    CellStyle title;
    title.font.bold = true;
    title.fill = CellStyle::Colour::Blue;
    CellStyle body;
    body.wrap = true;
    const auto a = book.CreateCellStyle(title);
    const auto b = book.CreateCellStyle(body);
    const auto c = book.CreateCellStyle(title);
    ASSERT_FALSE(a.IsError() || b.IsError() || c.IsError());
    EXPECT_EQ(a.Value(), c.Value());
    EXPECT_NE(a.Value(), b.Value());

    Sheet& sheet = *book.CreateSheet("Hoja").Value();
    for (int r = 0; r < 100; ++r)
        EXPECT_FALSE(Put(sheet, r, 0, "x").SetCellStyle(r % 2 ? a.Value() : b.Value()).IsError());
    const auto records = Records(book);
    EXPECT_EQ(CountOf(records, XF), 16 + 2);
    EXPECT_EQ(CountOf(records, FONT), 4 + 2);  // the bold font and the regular one
}

TEST(Workbook, StylesOutsideThePaletteOrBeyondTheCapFail) {
    Workbook book;
    CellStyle style;
    style.fill = 64;
    EXPECT_TRUE(book.CreateCellStyle(style).IsError());
    style.fill.reset();
    style.font.colour = 200;
    EXPECT_TRUE(book.CreateCellStyle(style).IsError());

    int made = 0, refused = 0;
    for (int fill = 0; fill < 64; ++fill) {
        for (int colour = 0; colour < 64; ++colour) {
            CellStyle s;
            s.fill = static_cast<std::uint8_t>(fill);
            s.font.colour = static_cast<std::uint8_t>(colour);
            (book.CreateCellStyle(s).IsError() ? refused : made)++;
        }
    }
    EXPECT_EQ(16 + made, static_cast<int>(StyleTable::MaxStyles));
    EXPECT_GT(refused, 0);
}

TEST(Workbook, AddressesOutsideTheGridFail) {
    Workbook book;
    Sheet& sheet = *book.CreateSheet("Hoja").Value();
    EXPECT_TRUE(sheet.CreateRow(-1).IsError());
    EXPECT_TRUE(sheet.CreateRow(Sheet::MaxRows).IsError());
    auto last = sheet.CreateRow(Sheet::MaxRows - 1);
    ASSERT_FALSE(last.IsError());
    EXPECT_TRUE(last.Value().CreateCell(Sheet::MaxColumns).IsError());
    EXPECT_TRUE(last.Value().CreateCell(-1).IsError());
    EXPECT_FALSE(last.Value().CreateCell(Sheet::MaxColumns - 1).IsError());
    EXPECT_TRUE(sheet.SetColumnWidth(0, Sheet::MaxColumnWidth + 1).IsError());
    EXPECT_TRUE(sheet.SetColumnWidth(256, 1000).IsError());
    EXPECT_FALSE(sheet.SetColumnWidth(255, Sheet::MaxColumnWidth).IsError());
}

TEST(Workbook, HandlesOutlivingTheirWorkbookFailSafely) {
    auto book = std::make_unique<Workbook>();
    Sheet& sheet = *book->CreateSheet("Hoja").Value();
    auto row = sheet.CreateRow(0).Value();
    auto cell = row.CreateCell(0).Value();
    book.reset();
    EXPECT_TRUE(cell.SetCellValue("x").IsError());
    EXPECT_TRUE(cell.SetCellStyle(CellStyle::Id{}).IsError());
    EXPECT_TRUE(row.CreateCell(1).IsError());
}

TEST(Workbook, StyleOfAnotherWorkbookIsRefused) {
    Workbook styled;
    CellStyle bold;
    bold.font.bold = true;
    const auto id = styled.CreateCellStyle(bold).Value();
    Workbook plain;
    Sheet& sheet = *plain.CreateSheet("Hoja").Value();
    EXPECT_TRUE(Put(sheet, 0, 0, "x").SetCellStyle(id).IsError());
}

TEST(Workbook, FailingStreamIsReported) {
    Workbook book;
    ASSERT_FALSE(book.CreateSheet("Hoja").IsError());
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_TRUE(book.Write(out).IsError());
}

TEST(CompoundFileWrite, RefusesStreamsThatBelongInTheMiniStream) {
    std::vector<std::uint8_t> small(CompoundFile::MinStreamSize - 1);
    std::ostringstream out;
    EXPECT_TRUE(CompoundFile::Write(out, "Workbook", small).IsError());
    EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace Brellix
