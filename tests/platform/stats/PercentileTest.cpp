#include "platform/stats/Percentile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace Brellix {
namespace {

TEST(Percentile, NoSamplesHaveNone) {
    EXPECT_EQ(Percentile(std::vector<int>{}, 0.5), std::nullopt);
    EXPECT_EQ(Percentile(std::vector<double>{}, 0.0), std::nullopt);
    EXPECT_EQ(Percentile(std::vector<double>{}, 1.0), std::nullopt);
}

TEST(Percentile, IsTheSampleOfNearestRank) {
    std::vector<int> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 1);  // 1..100, given out of order below
    std::reverse(hundred.begin(), hundred.end());
    const struct {
        std::vector<int> samples;
        double share;
        int expected;
    } cases[] = {
        {{7}, 0.0, 7},           {{7}, 0.5, 7},        {{7}, 1.0, 7},
        {{3, 1, 2}, 0.0, 1},     {{3, 1, 2}, 0.34, 2}, {{3, 1, 2}, 0.33, 1},
        {{3, 1, 2}, 0.5, 2},     {{3, 1, 2}, 1.0, 3},  {{1, 2, 3, 4}, 0.5, 2},
        {{1, 2, 3, 4}, 0.51, 3}, {hundred, 0.99, 99},  {hundred, 0.5, 50},
        {hundred, 0.995, 100},   {hundred, 0.01, 1},   {{5, 5, 1}, 0.5, 5},
        {{1, 2}, -3.0, 1},       {{1, 2}, 7.0, 2},     {{1, 2}, std::nan(""), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.samples) + " at " + std::to_string(c.share));
        EXPECT_EQ(Percentile(c.samples, c.share), c.expected);
    }
}

TEST(Percentile, EveryShareOfAWindowIsAtLeastThatShareOfItsSamples) {
    // The defining property, over every window size a link health window can have.
    for (int n = 1; n <= 200; ++n) {
        std::vector<double> samples(static_cast<std::size_t>(n));
        std::iota(samples.begin(), samples.end(), 1.0);
        for (double share : {0.5, 0.9, 0.99}) {
            const double p = *PercentileOfSorted(std::span<const double>(samples), share);
            const double atOrBelow = p;  // samples are 1..n
            EXPECT_GE(atOrBelow / n, share - 1e-12) << n << " " << share;
            EXPECT_LT((atOrBelow - 1) / n, share) << "the smallest such sample: " << n;
        }
    }
}

}  // namespace
}  // namespace Brellix
