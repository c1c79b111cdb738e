#include "results/DuelSummary.h"

#include <gtest/gtest.h>

#include <vector>

namespace Brellix {
namespace {

using Reason = Secuencia::FailReason;

const std::array<std::string, 2> Names{"Ana", "Luis"};

ResultRow Row(int player, Reason reason, double time = -1, int round = 1) {
    Secuencia s(3, time, reason);
    s.player = player;
    s.round = round;
    return ResultRow(s);
}

TEST(DuelSummaryTest, CountsEachPlayersOutcomesAndMeanHit) {
    const std::vector<ResultRow> rows = {
        Row(1, Reason::None, 0.400), Row(2, Reason::None, 0.500),
        Row(1, Reason::None, 0.421), Row(2, Reason::Anticipation, 0.060),
        Row(1, Reason::Timeout),     Row(2, Reason::Timeout),
        Row(2, Reason::Timeout),     Row(1, Reason::Disconnected),
        Row(0, Reason::FailTouch),  // nobody's: not counted
    };
    const DuelSummary s = DuelSummary::Of(rows, Names);
    const DuelSummary::Player& a = s.players[0];
    const DuelSummary::Player& b = s.players[1];
    EXPECT_EQ(a.name, "Ana");
    EXPECT_EQ(a.hits, 2);
    EXPECT_EQ(a.misses, 1);
    EXPECT_EQ(a.errors, 0);
    EXPECT_EQ(a.dropped, 1);
    // 400 ms and 421 ms: 410.5 ms, shown cut to 410.
    ASSERT_TRUE(a.meanTicks);
    EXPECT_EQ(*a.meanTicks, 4'105'000);
    EXPECT_EQ(b.hits, 1);
    EXPECT_EQ(b.misses, 2);
    EXPECT_EQ(b.errors, 1) << "a false start is an error, never a hit";
    EXPECT_EQ(b.dropped, 0);
    EXPECT_EQ(*b.meanTicks, 5'000'000);
    EXPECT_EQ(s.winner, 1);
    EXPECT_EQ(s.Text(),
              "A Ana: 2 aciertos · 1 omisión · 0 errores · media 00:00.410\n"
              "B Luis: 1 acierto · 2 omisiones · 1 error · media 00:00.500\n"
              "Gana Ana");
}

TEST(DuelSummaryTest, WinnerByHitsThenByTheShownMeanElseATie) {
    struct Case {
        const char* name;
        std::vector<ResultRow> rows;
        int winner;
        const char* verdict;
    };
    const std::vector<Case> cases = {
        {"more hits wins, however slow",
         {Row(1, Reason::None, 0.9), Row(1, Reason::None, 0.9), Row(2, Reason::None, 0.2)},
         1,
         "Gana Ana"},
        {"as many hits: the faster mean",
         {Row(1, Reason::None, 0.450), Row(2, Reason::None, 0.420)},
         2,
         "Gana Luis"},
        {"means apart by less than the millisecond shown",
         {Row(1, Reason::None, 0.4201), Row(2, Reason::None, 0.4204)},
         0,
         "Empate"},
        {"no hit on either side",
         {Row(1, Reason::Timeout), Row(2, Reason::Anticipation, 0.05)},
         0,
         "Empate"},
        {"nothing played", {}, 0, "Empate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DuelSummary s = DuelSummary::Of(c.rows, Names);
        EXPECT_EQ(s.winner, c.winner);
        EXPECT_EQ(s.Verdict(), c.verdict);
    }
}

}  // namespace
}  // namespace Brellix
