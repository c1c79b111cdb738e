#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace Brellix {
namespace {

// Malformed input every boundary must survive, each with what it must become.
struct Malformed {
    const char* what;
    std::string bytes;
    std::string valid;  // MakeValid's result
};

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

const Malformed MalformedInputs[] = {
    {"overlong slash",
     "a\xC0\xAF"
     "b",
     "a" + R + R + "b"},
    {"overlong three-byte NUL", "\xE0\x80\x80", R + R + R},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", R + R + R + R},
    {"lead surrogate", "\xED\xA0\x80", R + R + R},
    {"trail surrogate", "x\xED\xBF\xBFy", "x" + R + R + R + "y"},
    {"truncated two-byte at the end", "Ana\xC3", "Ana" + R},
    {"truncated three-byte",
     "\xE2\x82"
     "A",
     R + R + "A"},
    {"truncated four-byte at the end", "\xF0\x9F\x98", R + R + R},
    {"stray continuation",
     "\x80"
     "abc\xBF",
     R + "abc" + R},
    {"five-byte form", "\xF8\x88\x80\x80\x80", R + R + R + R + R},
    {"six-byte form", "\xFC\x84\x80\x80\x80\x80", R + R + R + R + R + R},
    {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
    {"F5 lead", "\xF5\x80\x80\x80", R + R + R + R},
    {"Latin-1 byte", "Ana\xFF", "Ana" + R},
    {"lead followed by ASCII",
     "\xC3"
     "A",
     R + "A"},
};

TEST(Utf8, EveryMalformedInputIsRejectedAndMadeValid) {
    for (const Malformed& m : MalformedInputs) {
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
