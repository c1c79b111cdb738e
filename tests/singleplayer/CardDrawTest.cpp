#include <gtest/gtest.h>

#include <vector>

#include "singleplayer/CardDraw.h"

namespace Brellix {
namespace {

TEST(CardDraw, NeverRepeatsTheLastAndReachesEveryOtherCardEvenly) {
    CardDraw draw;
    const int count = 5, draws = 20000;
    std::vector<int> seen(count, 0);
    int last = -1;
    for (int i = 0; i < draws; ++i) {
        int index = draw.Next(count, last);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, count);
        ASSERT_NE(index, last);
        ++seen[index];
        last = index;
    }
    // Every card comes up about a fifth of the time (a loose bound: a skewed draw is far off it).
    for (int n : seen)
        EXPECT_NEAR(n, draws / count, draws / count / 5);
}

TEST(CardDraw, OthersThanTheLastAreEquallyLikely) {
    CardDraw draw;
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 12000; ++i)
        ++seen[draw.Next(4, 2)];
    EXPECT_EQ(seen[2], 0);
    for (int index : {0, 1, 3})
        EXPECT_NEAR(seen[index], 4000, 400) << index;
}

TEST(CardDraw, SmallDecks) {
    CardDraw draw;
    EXPECT_EQ(draw.Next(0, -1), -1);
    EXPECT_EQ(draw.Next(0, 3), -1);
    EXPECT_EQ(draw.Next(1, -1), 0);
    EXPECT_EQ(draw.Next(1, 0), 0) << "a single card is shown again, not drawn for ever";
    int last = 0;
    for (int i = 0; i < 50; ++i) {
        int next = draw.Next(2, last);
        ASSERT_EQ(next, 1 - last) << "two cards alternate";
        last = next;
    }
    // A last index outside the deck (the deck shrank between runs) excludes nothing.
    EXPECT_EQ(draw.Next(1, 7), 0);
}

}  // namespace
}  // namespace Brellix
