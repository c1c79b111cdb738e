#include "results/GoNoGoSummary.h"

#include <gtest/gtest.h>

#include <vector>

namespace Brellix {
namespace {

using Reason = Secuencia::FailReason;

std::vector<ResultRow> Rows(int hits, int misses, int commissions, int rejections) {
    std::vector<ResultRow> rows;
    for (int i = 0; i < hits; ++i)
        rows.emplace_back(1, Reason::None, 0.4 + 0.1 * i);
    for (int i = 0; i < misses; ++i)
        rows.emplace_back(1, Reason::Timeout, -1);
    for (int i = 0; i < commissions; ++i)
        rows.emplace_back(1, Reason::Commission, 0.3);
    for (int i = 0; i < rejections; ++i)
        rows.emplace_back(1, Reason::Withheld, -1);
    return rows;
}

// Worked by hand with the log-linear correction, H = (hits + 0.5) / (go + 1) and
// F = (commissions + 0.5) / (no-go + 1), and the normal quantiles from a table.
TEST(GoNoGoSummaryTest, DPrimeOfHandWorkedCases) {
    struct Case {
        const char* name;
        int hits, misses, commissions, rejections;
        double hitRate, falseAlarmRate, dPrime;
    };
    const std::vector<Case> cases = {
        // H = 8.5/11 = 0.772727, z = 0.747859; F = 1.5/6 = 0.25, z = -0.674490
        {"8 of 10 go, 1 of 5 no-go", 8, 2, 1, 4, 8.5 / 11, 0.25, 1.422349},
        // Perfect: H = 10.5/11, z = 1.690622; F = 0.5/6, z = -1.382994: finite
        {"every go hit, no commission", 10, 0, 0, 5, 10.5 / 11, 0.5 / 6, 3.073616},
        // Chance: H = F = 0.5
        {"half and half", 5, 5, 2, 2, 0.5, 0.5, 0.0},
        // Nothing touched at all: H = 0.5/11, z = -1.690622; F = 5.5/6, z = 1.382994
        {"every no-go touched, no go", 0, 10, 5, 0, 0.5 / 11, 5.5 / 6, -3.073616},
        // No trials: both rates 0.5
        {"an empty game", 0, 0, 0, 0, 0.5, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = Rows(c.hits, c.misses, c.commissions, c.rejections);
        const GoNoGoSummary s = GoNoGoSummary::Of(rows);
        EXPECT_EQ(s.hits, c.hits);
        EXPECT_EQ(s.misses, c.misses);
        EXPECT_EQ(s.commissions, c.commissions);
        EXPECT_EQ(s.correctRejections, c.rejections);
        EXPECT_NEAR(s.HitRate(), c.hitRate, 1e-12);
        EXPECT_NEAR(s.FalseAlarmRate(), c.falseAlarmRate, 1e-12);
        EXPECT_NEAR(s.DPrime(), c.dPrime, 1e-5);
    }
}

TEST(GoNoGoSummaryTest, OnlyHitsAreTimedAndOtherOutcomesAreNoTrials) {
    std::vector<ResultRow> rows = Rows(2, 1, 1, 1);  // hits at 0.4 and 0.5 s
    rows.emplace_back(1, Reason::Anticipation, 0.05);
    rows.emplace_back(1, Reason::FailTouch, -1);
    rows.emplace_back(1, Reason::Disconnected, -1);
    const GoNoGoSummary s = GoNoGoSummary::Of(rows);
    EXPECT_NEAR(s.meanHitSeconds, 0.45, 1e-9);
    EXPECT_EQ(s.hits + s.misses + s.commissions + s.correctRejections, 5);
    EXPECT_EQ(s.Text(),
              "Ir: 2 de 3 tocadas · No ir: 1 de 2 dejadas pasar · d′ 0.32");  // z(2.5/4) - z(1.5/3)
}

// Without a no-go lighting, or without a go one, there is nothing to tell apart.
TEST(GoNoGoSummaryTest, WithoutBothKindsOfLightingThereIsNoDPrime) {
    EXPECT_EQ(GoNoGoSummary::Of(Rows(3, 1, 0, 0)).Text(),
              "Ir: 3 de 4 tocadas · No ir: 0 de 0 dejadas pasar · sin d′: no hubo ninguna luz "
              "de no ir");
    EXPECT_EQ(GoNoGoSummary::Of(Rows(0, 0, 1, 2)).Text(),
              "Ir: 0 de 0 tocadas · No ir: 2 de 3 dejadas pasar · sin d′: no hubo ninguna luz "
              "de ir");
    EXPECT_TRUE(GoNoGoSummary::Of(Rows(1, 0, 0, 1)).HasDPrime());
}

TEST(GoNoGoSummaryTest, TheNormalQuantileInvertsTheTable) {
    for (auto [p, z] : {std::pair{0.5, 0.0},
                        {0.975, 1.959964},
                        {0.025, -1.959964},
                        {0.8413447460685429, 1.0},
                        {0.001, -3.090232}}) {
        EXPECT_NEAR(GoNoGoSummary::NormalQuantile(p), z, 1e-6) << p;
    }
}

}  // namespace
}  // namespace Brellix
