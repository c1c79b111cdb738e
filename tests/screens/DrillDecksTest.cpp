#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/ui/ColorContrast.h"
#include "screens/DrillDecks.h"

namespace Brellix {
namespace {

// The readability coaches need from two metres: at least the contrast asked of body text.
constexpr float kReadable = 4.5f;

std::string NameOf(Color background) {
    for (const auto& c : DrillDecks::Palette())
        if (c.color == background)
            return c.name;
    return "?";
}

TEST(DrillDecksTest, TheLetterDeckIsTheSpanishAlphabet) {
    std::vector<std::string> letters;
    for (const auto& card : DrillDecks::Letters())
        letters.push_back(card.name);
    ASSERT_EQ(letters.size(), 27u);
    EXPECT_EQ(letters.front(), "A");
    EXPECT_EQ(letters.back(), "Z");
    auto n = std::find(letters.begin(), letters.end(), "N");
    ASSERT_NE(n, letters.end());
    EXPECT_EQ(*(n + 1), "Ñ");
    EXPECT_EQ(std::set<std::string>(letters.begin(), letters.end()).size(), letters.size());
}

TEST(DrillDecksTest, ColourCardsAreNamedAfterTheirColourAndReadable) {
    const auto& palette = DrillDecks::Palette();
    ASSERT_GE(palette.size(), 6u);
    std::set<std::string> names;
    for (const auto& card : DrillDecks::Colours()) {
        EXPECT_EQ(NameOf(card.backgroundColor), card.name);
        EXPECT_GE(ColorContrast::Ratio(card.backgroundColor, card.textColor), kReadable)
            << card.name;
        names.insert(card.name);
    }
    EXPECT_EQ(names.size(), palette.size());
}

TEST(DrillDecksTest, InTheConflictDeckTheWordNeverNamesItsBackground) {
    const std::size_t n = DrillDecks::Palette().size();
    std::set<std::pair<std::string, std::string>> pairs;
    std::map<std::string, int> wordsOn;
    for (const auto& card : DrillDecks::ColourConflict()) {
        std::string background = NameOf(card.backgroundColor);
        ASSERT_NE(background, "?") << card.name;
        EXPECT_NE(card.name, background);
        EXPECT_NE(NameOf(card.textColor), card.name) << "nor the colour it is written in";
        EXPECT_GE(ColorContrast::Ratio(card.backgroundColor, card.textColor), kReadable)
            << card.name << " on " << background;
        EXPECT_TRUE(pairs.insert({background, card.name}).second) << card.name << " twice";
        ++wordsOn[background];
    }
    EXPECT_EQ(wordsOn.size(), n) << "every colour is a background";
    for (auto& [background, words] : wordsOn)
        EXPECT_GE(words, static_cast<int>(n) - 2)
            << "all words but its own and its ink's on " << background;
}

}  // namespace
}  // namespace Brellix
