#include "platform/spreadsheet/SheetName.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace Brellix {
namespace {

struct Case {
    const char* label;
    std::string name;
    bool valid;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

class SheetNameTest : public ::testing::TestWithParam<Case> {};

// Checked against a workbook that already has these two sheets.
const std::unordered_set<std::u16string> Existing = {SheetName::Key("Datos"),
                                                     SheetName::Key("\xC3\x91"
                                                                    "and\xC3\xBA")};  // "Ñandú"

TEST_P(SheetNameTest, AcceptsOnlyWhatExcelAccepts) {
    const Case& c = GetParam();
    const Status s = SheetName::Check(c.name, Existing);
    EXPECT_EQ(!s.IsError(), c.valid) << c.name << ": " << s.GetError().message;
    if (!c.valid) {
        EXPECT_FALSE(s.GetError().message.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, SheetNameTest,
    ::testing::Values(Case{"Plain", "Tiempo de ejecución", true},
                      Case{"Numbered", "Secuencia ordenada 16", true}, Case{"Empty", "", false},
                      Case{"ThirtyOne", std::string(31, 'x'), true},
                      Case{"ThirtyTwo", std::string(32, 'x'), false},
                      // The limit counts characters, not bytes: 31 three-byte characters fit.
                      Case{"ThirtyOneWide",
                           [] {
                               std::string s;
                               for (int i = 0; i < 31; ++i)
                                   s += "\xE6\x97\xA5";
                               return s;
                           }(),
                           true},
                      Case{"Colon", "a:b", false}, Case{"Backslash", "a\\b", false},
                      Case{"Slash", "a/b", false}, Case{"Question", "a?b", false},
                      Case{"Star", "a*b", false}, Case{"OpenBracket", "a[b", false},
                      Case{"CloseBracket", "a]b", false}, Case{"LeadingApostrophe", "'a", false},
                      Case{"TrailingApostrophe", "a'", false}, Case{"InnerApostrophe", "a'b", true},
                      Case{"Reserved", "history", false},
                      Case{"DuplicateOtherCase", "DATOS", false},
                      Case{"DuplicateAccentedOtherCase",
                           "\xC3\xB1"
                           "AND\xC3\x9A",
                           false},  // "ñANDÚ"
                      Case{"SimilarButDifferent", "Datos 2", true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace Brellix
