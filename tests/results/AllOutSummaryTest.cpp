#include "results/AllOutSummary.h"

#include <gtest/gtest.h>

#include <vector>

namespace Brellix {
namespace {

using Reason = Secuencia::FailReason;

ResultRow Row(int round, int module, double time, Reason reason = Reason::None) {
    Secuencia s(module, time, reason);
    s.round = round;
    return ResultRow(s);
}

// Worked by hand: set 1 lit at 0, touched 3 at 0.412, 1 at 0.655, 2 at 1.020 s: splits are the
// times, intervals 0.412, 0.243, 0.365, cleared in 1.020. Set 2: module 2 at 0.380, 1 at 0.700,
// module 3 left at the time-out: not cleared. Set 3: 1 at 0.300, a module-clock split of 2
// (0.598) a hair under 3's (0.600): cleared in 0.600. Set 4, cut short by the game's end after
// one touch: not cleared.
TEST(AllOutSummaryTest, SplitsIntervalsAndClearTimesOfHandWorkedSets) {
    const std::vector<ResultRow> rows = {
        Row(1, 3, 0.412), Row(1, 1, 0.655), Row(1, 2, 1.020),
        Row(2, 2, 0.380), Row(2, 1, 0.700), Row(2, 3, -1, Reason::Timeout),
        Row(3, 1, 0.300), Row(3, 3, 0.600), Row(3, 2, 0.598),
        Row(4, 2, 0.250),
    };
    const AllOutSummary s = AllOutSummary::Of(rows);
    ASSERT_EQ(s.sets.size(), 4u);

    struct Want {
        std::vector<int> order;
        std::vector<double> splits, intervals;
        std::vector<int> missed;
        double clear;
    };
    const std::vector<Want> want = {
        {{3, 1, 2}, {0.412, 0.655, 1.020}, {0.412, 0.243, 0.365}, {}, 1.020},
        {{2, 1}, {0.380, 0.700}, {0.380, 0.320}, {3}, -1},
        {{1, 3, 2}, {0.300, 0.600, 0.598}, {0.300, 0.300, -0.002}, {}, 0.600},
        {{2}, {0.250}, {0.250}, {}, -1},
    };
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE("set " + std::to_string(k + 1));
        const AllOutSummary::Set& set = s.sets[k];
        EXPECT_EQ(set.round, static_cast<int>(k + 1));
        ASSERT_EQ(set.touches.size(), want[k].order.size());
        for (std::size_t i = 0; i < set.touches.size(); ++i) {
            EXPECT_EQ(set.touches[i].module, want[k].order[i]);
            EXPECT_NEAR(set.touches[i].split, want[k].splits[i], 1e-9);
            EXPECT_NEAR(set.touches[i].interval, want[k].intervals[i], 1e-9);
        }
        EXPECT_EQ(set.missed, want[k].missed);
        EXPECT_NEAR(set.clearTime, want[k].clear, 1e-9);
    }
    EXPECT_NEAR(s.BestClearTime(), 0.600, 1e-9);
    EXPECT_NEAR(s.MeanClearTime(), 0.810, 1e-9);
    EXPECT_EQ(s.Text(), "4 series, 2 completas · la más rápida en 00:00.600 · media 00:00.810");
}

// A set with a false start (whose time is kept) or a wrong touch in it is not cleared, however
// fast its other touches: the best clear time is the whole set's, 1.000 s.
TEST(AllOutSummaryTest, ASetWithAFalseStartOrAWrongTouchIsNotCleared) {
    const std::vector<ResultRow> rows = {
        Row(1, 1, 0.500), Row(1, 2, 1.000), Row(2, 1, 0.080, Reason::Anticipation),
        Row(2, 2, 0.887), Row(3, 1, 0.400), Row(3, 2, -1, Reason::FailTouch),
    };
    const AllOutSummary s = AllOutSummary::Of(rows);
    ASSERT_EQ(s.sets.size(), 3u);
    EXPECT_TRUE(s.sets[0].Cleared());
    EXPECT_FALSE(s.sets[1].Cleared());
    EXPECT_FALSE(s.sets[2].Cleared());
    EXPECT_EQ(s.sets[1].faults, 1);
    EXPECT_NEAR(s.BestClearTime(), 1.000, 1e-9);
    EXPECT_EQ(s.Text(), "3 series, 1 completa · la más rápida en 00:01.000 · media 00:01.000");
}

TEST(AllOutSummaryTest, OtherGamesHaveNoSets) {
    const std::vector<ResultRow> rows = {ResultRow(Secuencia(1, 0.5)),
                                         ResultRow(Secuencia(2, -1, Reason::Timeout))};
    EXPECT_TRUE(AllOutSummary::Of(rows).sets.empty());
    EXPECT_EQ(AllOutSummary::Of(rows).BestClearTime(), -1);
}

}  // namespace
}  // namespace Brellix
