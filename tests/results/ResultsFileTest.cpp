#include "results/ResultsFile.h"

#include <gtest/gtest.h>

#include "platform/files/TempFolder.h"

namespace Brellix::Testing {
namespace {

std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(ResultsFileName, TwoDigitFieldsAndFourDigitYear) {
    EXPECT_EQ(ResultsFile::FileName(At(2021, 3, 5, 14, 7, 9)),
              "Resultados 05_03_2021_14_07_09.xls");
    EXPECT_EQ(ResultsFile::FileName(At(1999, 12, 31, 0, 0, 0)),
              "Resultados 31_12_1999_00_00_00.xls");
    EXPECT_EQ(ResultsFile::FileName(At(2024, 1, 1, 23, 59, 59)),
              "Resultados 01_01_2024_23_59_59.xls");
}

using ResultsFileSave = TempFolderTest;

TEST_F(ResultsFileSave, CreatesTheFolderAndReplacesASaveOfTheSameSecond) {
    const auto cache = folder / "cache" / "brellix";
    const ResultsWorkbook first("Ana", "uno", "0", {ResultRow(Secuencia(1, 1.0f))});
    const ResultsWorkbook second("Ana", "dos", "2", {});
    const auto when = At(2021, 3, 5, 14, 7, 9);

    const auto a = ResultsFile::Save(first, cache, when);
    ASSERT_FALSE(a.IsError()) << a.GetError().message;
    EXPECT_EQ(a.Value(), cache / "Resultados 05_03_2021_14_07_09.xls");
    const std::string firstFile = ReadFile(a.Value());

    const auto b = ResultsFile::Save(second, cache, when);
    ASSERT_FALSE(b.IsError()) << b.GetError().message;
    EXPECT_EQ(b.Value(), a.Value());
    EXPECT_EQ(Entries(cache), std::vector<std::string>{"Resultados 05_03_2021_14_07_09.xls"});
    EXPECT_NE(ReadFile(b.Value()), firstFile);
    // A compound file, whole sectors.
    EXPECT_EQ(ReadFile(b.Value()).substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_EQ(std::filesystem::file_size(b.Value()) % 512, 0u);
}

TEST_F(ResultsFileSave, FailuresAreReportedInSpanishAndWriteNothing) {
    WriteText(folder / "ocupado", "x");
    const ResultsWorkbook content("Ana", "d", "0", {});
    const auto when = At(2021, 3, 5, 14, 7, 9);

    const auto blocked = ResultsFile::Save(content, folder / "ocupado" / "brellix", when);
    ASSERT_TRUE(blocked.IsError());
    EXPECT_NE(blocked.GetError().message.find("No se pudo"), std::string::npos)
        << blocked.GetError().message;

    const ResultsWorkbook tooLong(std::string(40000, 'n'), "d", "0", {});
    const auto refused = ResultsFile::Save(tooLong, folder, when);
    ASSERT_TRUE(refused.IsError());
    EXPECT_NE(refused.GetError().message.find("No se pudo crear el libro"), std::string::npos);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"ocupado"});
}

}  // namespace
}  // namespace Brellix::Testing
