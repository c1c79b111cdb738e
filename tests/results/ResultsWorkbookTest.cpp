#include "results/ResultsWorkbook.h"

#include <gtest/gtest.h>

#include <vector>

namespace Brellix {
namespace {

std::vector<std::string> SheetNames(const Workbook& book) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < book.SheetCount(); ++i)
        names.push_back(book.GetSheetAt(i)->Name());
    return names;
}

TEST(ResultsWorkbook, SheetsFollowTheModuleCount) {
    const std::vector<ResultRow> rows = {ResultRow(Secuencia(2, 1.0f))};
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"0", {"Datos", "Tiempo de ejecución"}},
        {"-3", {"Datos", "Tiempo de ejecución"}},
        {"x", {"Datos", "Tiempo de ejecución"}},
        {"2", {"Datos", "Tiempo de ejecución", "Secuencia ordenada 1", "Secuencia ordenada 2"}},
    };
    for (const auto& [count, names] : cases) {
        auto book = ResultsWorkbook("n", "d", count, rows).Build();
        ASSERT_FALSE(book.IsError()) << book.GetError().message;
        EXPECT_EQ(SheetNames(book.Value()), names) << "count " << count;
    }
}

TEST(ResultsWorkbook, MoreRowsThanASheetHoldsIsAnError) {
    // Header and average row included, 65534 sequences fill a sheet exactly.
    std::vector<ResultRow> rows(65534, ResultRow(Secuencia(1, 0.5f)));
    EXPECT_FALSE(ResultsWorkbook("n", "d", "0", rows).Build().IsError());
    rows.push_back(ResultRow(Secuencia(1, 0.5f)));
    auto book = ResultsWorkbook("n", "d", "0", rows).Build();
    ASSERT_TRUE(book.IsError());
    EXPECT_NE(book.GetError().message.find("65536"), std::string::npos) << book.GetError().message;
}

TEST(ResultsWorkbook, ModuleCountBeyondWhatAWorkbookHoldsIsAnError) {
    auto book = ResultsWorkbook("n", "d", "2000000000", {}).Build();
    EXPECT_TRUE(book.IsError());
}

TEST(ResultsWorkbook, OverlongNameIsAnError) {
    auto book = ResultsWorkbook(std::string(40000, 'a'), "d", "0", {}).Build();
    ASSERT_TRUE(book.IsError());
    EXPECT_NE(book.GetError().message.find("32767"), std::string::npos);
}

TEST(ResultsWorkbook, StylesAreCreatedOncePerWorkbook) {
    Workbook book;
    const auto title = ResultsWorkbook::GetTitleCellStyle(book);
    const auto body = ResultsWorkbook::GetBodyCellStyle(book);
    ASSERT_FALSE(title.IsError() || body.IsError());
    EXPECT_NE(title.Value(), body.Value());
    EXPECT_EQ(ResultsWorkbook::GetTitleCellStyle(book).Value(), title.Value());
}

TEST(ResultsWorkbook, SetCellValueReturnsTheStyledCell) {
    Workbook book;
    const auto body = ResultsWorkbook::GetBodyCellStyle(book).Value();
    Sheet& sheet = *book.CreateSheet("Hoja").Value();
    const auto row = sheet.CreateRow(4).Value();
    const auto cell = ResultsWorkbook::SetCellValue(row, body, 2, "texto");
    ASSERT_FALSE(cell.IsError());
    EXPECT_EQ(cell.Value().RowIndex(), 4);
    EXPECT_EQ(cell.Value().ColumnIndex(), 2);
    EXPECT_TRUE(ResultsWorkbook::SetCellValue(row, body, 300, "x").IsError());
}

}  // namespace
}  // namespace Brellix
