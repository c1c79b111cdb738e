#include "singleplayer/CardPacing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Brellix {
namespace {

// Cards paced by frames of `fps` for a minute: a wait that ends at `t` is served by the first
// frame starting at or after `t`, as the delayed-action service does.
void ExpectCardsOnTheirGrid(double fps) {
    const double frame = 1.0 / fps;
    const int between = 1;
    auto frameAtOrAfter = [&](double t) { return std::ceil(t / frame - 1e-9) * frame; };
    CardPacing pacing;
    double now = 0;
    pacing.Restart(now);
    for (int card = 1; card <= 60; ++card) {
        now = frameAtOrAfter(now + pacing.NextWait(now, between));
        const double due = card * between;
        EXPECT_GE(now, due - CardPacing::EarlyMargin - 1e-9) << fps << " fps, card " << card;
        EXPECT_LT(now, due + frame) << fps << " fps, card " << card;
    }
}

TEST(CardPacingTest, CardsStayOnTheirGridAtEveryFrameRate) {
    for (double fps : {50.0, 59.94, 60.0, 144.0})
        ExpectCardsOnTheirGrid(fps);
}

TEST(CardPacingTest, AStallLongerThanTheGapStartsTheGridAgain) {
    CardPacing pacing;
    pacing.Restart(0);
    EXPECT_DOUBLE_EQ(pacing.NextWait(0, 2), 2 - CardPacing::EarlyMargin);
    // Five seconds late: no burst of missed cards, a full gap from now.
    EXPECT_DOUBLE_EQ(pacing.NextWait(7, 2), 2 - CardPacing::EarlyMargin);
    // Half a second late: the next wait is shorter by as much.
    EXPECT_DOUBLE_EQ(pacing.NextWait(9.5, 2), 1.5 - CardPacing::EarlyMargin);
}

}  // namespace
}  // namespace Brellix
