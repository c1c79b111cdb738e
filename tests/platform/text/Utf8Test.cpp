#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "support/MalformedUtf8.h"

namespace Brellix {
namespace {

using Testing::Fffd;
const std::string R = Fffd;

TEST(Utf8, EveryMalformedInputIsRejectedAndMadeValid) {
    for (const Testing::MalformedUtf8& m : Testing::MalformedUtf8Inputs) {
        SCOPED_TRACE(m.what);
        EXPECT_FALSE(Utf8::IsValid(m.bytes));
        const std::string valid = Utf8::MakeValid(m.bytes);
        EXPECT_EQ(valid, m.valid);
        EXPECT_TRUE(Utf8::IsValid(valid));
        // Every malformed byte is one character, so a reader always moves on.
        EXPECT_EQ(Utf8::Length(m.bytes), Utf8::Length(valid));
    }
}

TEST(Utf8, WellFormedTextAtTheEdgesOfEachRangeStaysAsItIs) {
    const std::string edges[] = {
        "",
        "plain ASCII ~\x7F",
        "\xC2\x80",          // U+0080
        "\xDF\xBF",          // U+07FF
        "\xE0\xA0\x80",      // U+0800
        "\xED\x9F\xBF",      // U+D7FF, just below the surrogates
        "\xEE\x80\x80",      // U+E000, just above them
        "\xEF\xBF\xBF",      // U+FFFF
        "\xF0\x90\x80\x80",  // U+10000
        "\xF4\x8F\xBF\xBF",  // U+10FFFF
        "Descripción Núñez ✓ 😀",
    };
    for (const std::string& text : edges) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Utf8::IsValid(text));
        EXPECT_EQ(Utf8::MakeValid(text), text);
    }
}

TEST(Utf8, DecodesEachCharacterWithItsSize) {
    const std::string text = "aé€😀";
    const char32_t codes[] = {U'a', U'é', U'€', U'😀'};
    std::size_t at = 0;
    for (char32_t code : codes) {
        const Utf8::Character c = Utf8::At(text, at);
        EXPECT_TRUE(c.valid);
        EXPECT_EQ(c.code, code);
        at += c.size;
    }
    EXPECT_EQ(at, text.size());
    EXPECT_EQ(Utf8::Length(text), 4u);
}

TEST(Utf8, TruncationNeverCutsACharacter) {
    const std::string text = "aé€😀";  // 1 + 2 + 3 + 4 bytes
    const struct {
        std::size_t bytes;
        std::string kept;
    } cases[] = {{0, ""},    {1, "a"},   {2, "a"},     {3, "aé"},   {5, "aé"},
                 {6, "aé€"}, {9, "aé€"}, {10, "aé€😀"}, {99, "aé€😀"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Utf8::TruncateBytes(text, c.bytes), c.kept);
    }
    EXPECT_EQ(Utf8::TruncateCharacters(text, 2), "aé");
    EXPECT_EQ(Utf8::TruncateCharacters(text, 9), text);
    // A malformed byte is kept or cut whole, like any character.
    EXPECT_EQ(Utf8::TruncateBytes("ab\xC3", 3), "ab\xC3");
    EXPECT_EQ(Utf8::TruncateCharacters("\xFF\xFFz", 2), "\xFF\xFF");
}

TEST(Utf8, AppendEncodesAndRefusesWhatIsNoCharacter) {
    std::string out;
    for (char32_t c : {U'A', U'ñ', U'€', U'😀'})
        Utf8::Append(out, c);
    EXPECT_EQ(out, "Añ€😀");
    std::string refused;
    Utf8::Append(refused, 0xD800);
    Utf8::Append(refused, 0x110000);
    EXPECT_EQ(refused, R + R);
}

TEST(Utf8, FoldMatchesNamesHoweverTheyWereTyped) {
    const struct {
        const char* typed;
        const char* folded;
    } cases[] = {
        {"Núñez", "nunez"}, {"JOSÉ", "jose"},     {"Ångström", "angstrom"}, {"Øre", "ore"},
        {"Çelik", "celik"}, {"Łukasz", "lukasz"}, {"Straße", "strasse"},    {"Zoë", "zoe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Utf8::Fold(c.typed), c.folded);
    }
    EXPECT_EQ(Utf8::Fold("Ana\xFF"), "ana" + R);
}

}  // namespace
}  // namespace Brellix
