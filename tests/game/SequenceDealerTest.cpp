#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/SequenceDealer.h"

namespace Brellix {
namespace {

using Deal = SequenceDealer::Deal;

constexpr Color kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kYellow{1, 1, 0, 1};
constexpr Color kRest{0.5f, 0.5f, 0.5f, 1};

// Gives `draws` in order, then the lowest value; counts what was drawn.
RandomRange Scripted(std::vector<int> draws, int& used) {
    return [draws = std::move(draws), &used](int lo, int) {
        const std::size_t at = static_cast<std::size_t>(used++);
        return at < draws.size() ? draws[at] : lo;
    };
}

TEST(SequenceDealerTest, EachDrillDealsAmongTheModulesThatCanPlay) {
    struct Case {
        std::string name;
        Deal (*deal)(SequenceDealer&, const std::vector<int>&);
        std::vector<int> modules;
        std::vector<int> draws;
        int target;
        std::vector<SequenceDealer::Lit> lit;
        bool noGo;
    };
    auto colour = [](SequenceDealer& d, const std::vector<int>& m) { return d.Colour(m, kRest); };
    auto goNoGo = [](SequenceDealer& d, const std::vector<int>& m) { return d.GoNoGo(m); };
    auto focus = [](SequenceDealer& d, const std::vector<int>& m) { return d.Focus(m); };
    const std::vector<Case> cases = {
        // The second of modules 2, 4, 5 is module 4, not tile 2.
        {"colour: the drawn module in the drawn colour",
         colour,
         {2, 4, 5},
         {1, 1},
         4,
         {{4, kGreen}},
         false},
        {"go/no-go: a draw under the no-go share is no-go",
         goNoGo,
         {3, 6},
         {1, 29},
         6,
         {{6, kRed}},
         true},
        {"go/no-go: a draw at the share is go", goNoGo, {3, 6}, {0, 30}, 3, {{3, kGreen}}, false},
        // Drawn 4th, 1st, then the 2nd left of 1..4 (that is 3): modules 7, 2, 5; colours 1, 0.
        {"focus: target and distractors are modules that can play",
         focus,
         {2, 4, 5, 7},
         {3, 0, 1, 1, 0},
         7,
         {{7, kGreen}, {2, kYellow}, {5, kRed}},
         false},
        {"colour, no module: nothing is dealt", colour, {}, {}, 0, {}, false},
        {"go/no-go, no module: nothing is dealt", goNoGo, {}, {}, 0, {}, false},
        {"focus, no module: nothing is dealt", focus, {}, {}, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int used = 0;
        SequenceDealer dealer;
        dealer.palette = {{kBlue, kGreen}, kGreen, kRed, 30, {kRed, kYellow}, 2};
        dealer.SetRandomRange(Scripted(c.draws, used));
        const Deal deal = c.deal(dealer, c.modules);
        EXPECT_EQ(deal.target, c.target);
        EXPECT_EQ(deal.lit, c.lit);
        EXPECT_EQ(deal.noGo, c.noGo);
        EXPECT_EQ(used, static_cast<int>(c.draws.size())) << "every draw, and no other";
    }
}

TEST(SequenceDealerTest, WithoutOnColoursALightingTakesTheColourItIsGiven) {
    int used = 0;
    SequenceDealer dealer;
    dealer.SetRandomRange(Scripted({0}, used));
    const Deal deal = dealer.Colour(std::vector<int>{1}, kRest);
    EXPECT_EQ(deal.lit, (std::vector<SequenceDealer::Lit>{{1, kRest}}));
    EXPECT_EQ(used, 1) << "the module is drawn, no colour is";
}

TEST(SequenceDealerTest, MoreModulesThanSymbolsShowNone) {
    int used = 0;
    SequenceDealer dealer;
    dealer.SetRandomRange(Scripted({}, used));
    EXPECT_TRUE(dealer.Symbols(std::vector<int>{1, 2, 3}, 'A', 'B').empty());
    EXPECT_TRUE(dealer.Symbols(std::vector<int>{}, 'A', 'B').empty());
    const auto shown = dealer.Symbols(std::vector<int>{4, 9}, 'A', 'B');
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].module, 4);
    EXPECT_EQ(shown[1].module, 9);
    EXPECT_NE(shown[0].symbol, shown[1].symbol);
}

TEST(SequenceDealerTest, ADuelLightsAModuleInEachPlayersColour) {
    using Lit = SequenceDealer::Lit;
    struct Case {
        std::string name;
        std::vector<int> modules;
        int round;
        std::vector<int> draws;
        std::vector<Lit> lit;
    };
    const std::vector<Case> cases = {
        // The 3rd of modules 3, 5, 8, then the 1st of the two left.
        {"two modules that can play, in player order",
         {3, 5, 8},
         1,
         {2, 0},
         {{8, kBlue, 1}, {3, kYellow, 2}}},
        {"a single module: player A's in odd duels", {6}, 1, {}, {{6, kBlue, 1}}},
        {"a single module: player B's in even duels", {6}, 2, {}, {{6, kYellow, 2}}},
        {"no module: no light", {}, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int used = 0;
        SequenceDealer dealer;
        dealer.palette.players = {kBlue, kYellow};
        dealer.SetRandomRange(Scripted(c.draws, used));
        EXPECT_EQ(dealer.Duel(c.modules, c.round), c.lit);
        EXPECT_EQ(used, static_cast<int>(c.draws.size()));
    }
}

TEST(SequenceDealerTest, AMemoryShowIsDrawnAmongTheModulesThatCanPlay) {
    int used = 0;
    SequenceDealer dealer;
    // The 2nd of modules 2, 4, 7; then among the others: the 2nd (7), the 1st (2), the 2nd (7).
    dealer.SetRandomRange(Scripted({1, 1, 0, 1}, used));
    EXPECT_EQ(dealer.Memory(std::vector<int>{2, 4, 7}, 4), (std::vector<int>{4, 7, 2, 7}));
    EXPECT_EQ(used, 4);

    EXPECT_EQ(dealer.Memory(std::vector<int>{5}, 3), (std::vector<int>{5, 5, 5}))
        << "one module: it lights every time";
    EXPECT_TRUE(dealer.Memory(std::vector<int>{}, 3).empty());
}

}  // namespace
}  // namespace Brellix
