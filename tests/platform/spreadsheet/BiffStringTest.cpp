#include "platform/spreadsheet/BiffString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "platform/text/Utf8.h"
#include "support/MalformedUtf8.h"

namespace Brellix {
namespace {

struct Case {
    const char* name;
    std::string utf8;
    bool wide;
    std::vector<char16_t> units;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class BiffStringTest : public ::testing::TestWithParam<Case> {};

TEST_P(BiffStringTest, EncodesUnitsAndWidth) {
    const Case& c = GetParam();
    const BiffString s = BiffString::FromUtf8(c.utf8);
    EXPECT_EQ(s.IsWide(), c.wide);
    ASSERT_EQ(s.Length(), c.units.size());
    EXPECT_EQ(s.Characters().size(), c.units.size() * (c.wide ? 2 : 1));
    EXPECT_EQ(s.Flags(), c.wide ? 1 : 0);
    for (std::size_t i = 0; i < c.units.size(); ++i)
        EXPECT_EQ(s.Unit(i), c.units[i]) << "unit " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BiffStringTest,
    ::testing::Values(
        Case{"Empty", "", false, {}},
        Case{"Ascii", "00:01.250", false, {'0', '0', ':', '0', '1', '.', '2', '5', '0'}},
        // Latin-1 fits one byte per character.
        Case{"Latin1",
             "Descripción",
             false,
             {'D', 'e', 's', 'c', 'r', 'i', 'p', 'c', 'i', 0xF3, 'n'}},
        Case{"TopOfLatin1", "\xC3\xBF", false, {0xFF}},
        Case{"EmDash",
             "a\xE2\x80\x94"
             "b",
             true,
             {'a', 0x2014, 'b'}},
        Case{"Euro", "\xE2\x82\xAC", true, {0x20AC}},
        Case{"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", true, {0x65E5, 0x672C}},
        // Outside the BMP: a surrogate pair, two units in the count.
        Case{"Emoji", "\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}},
        // Malformed input never reaches the file as is.
        Case{"StrayContinuation", "a\x80", true, {'a', 0xFFFD}},
        Case{"TruncatedSequence", "\xE2\x82", true, {0xFFFD, 0xFFFD}},
        Case{"Overlong", "\xC0\xAF", true, {0xFFFD, 0xFFFD}},
        Case{"EncodedSurrogate", "\xED\xA0\x80", true, {0xFFFD, 0xFFFD, 0xFFFD}},
        Case{"BeyondUnicode", "\xF4\x90\x80\x80", true, {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BiffStringBytes, WideTextIsLittleEndianUtf16) {
    const BiffString s = BiffString::FromUtf8(
        "\xE2\x82\xAC"
        "A");
    EXPECT_EQ(s.Characters(), std::string("\xAC\x20\x41\x00", 4));
}

TEST(BiffStringMalformed, EachBadByteIsOneReplacementCharacter) {
    for (const Testing::MalformedUtf8& m : Testing::MalformedUtf8Inputs) {
        SCOPED_TRACE(m.what);
        const BiffString s = BiffString::FromUtf8(m.bytes);
        const BiffString expected = BiffString::FromUtf8(m.valid);
        ASSERT_EQ(s.Length(), Utf8::Length(m.valid));
        EXPECT_EQ(s.Characters(), expected.Characters());
    }
}

}  // namespace
}  // namespace Brellix
