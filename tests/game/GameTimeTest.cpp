#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/GameTime.h"

namespace Brellix {
namespace {

using Plan = GameTime::Plan;

struct Frame {
    double now;
    bool paused;
};

GameTime Played(const Plan& plan, double begin, const std::vector<Frame>& frames) {
    GameTime time;
    time.Begin(plan, begin);
    for (const Frame& f : frames)
        time.Tick(f.now, f.paused);
    return time;
}

TEST(GameTimeTest, ThePausedTimeIsNotGameTime) {
    struct Case {
        std::string name;
        Plan plan;
        double begin;
        std::vector<Frame> frames;
        double shown, played;
    };
    const std::vector<Case> cases = {
        {"a timed game, never paused", {false, 60, 0}, 10, {{20, false}, {40, false}}, 30, 30},
        // Paused in the frames at 30 and 35: the 15 s since the frame at 20 are held.
        {"a timed game, paused twice in a row",
         {false, 60, 0},
         10,
         {{20, false}, {30, true}, {35, true}, {40, false}},
         45,
         15},
        {"a timed game, paused in its first frame",
         {false, 60, 0},
         10,
         {{12, true}, {20, false}},
         52,
         8},
        {"a timed game long over plays its duration", {false, 10, 0}, 0, {{25, false}}, -15, 10},
        {"a game by count counts up", {true, 0, 3}, 0, {{5, false}, {12, false}}, 12, 12},
        {"a game by count, paused", {true, 0, 3}, 0, {{5, false}, {8, true}, {12, false}}, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameTime time = Played(c.plan, c.begin, c.frames);
        const double now = c.frames.back().now;
        EXPECT_DOUBLE_EQ(time.Shown(now), c.shown);
        EXPECT_DOUBLE_EQ(time.Played(now), c.played);
    }
    EXPECT_EQ(GameTime().Played(50), 0) << "before any game";
}

TEST(GameTimeTest, AGameEndsOnItsTimeHeldByThePauseOrOnItsCount) {
    // 60 s from 10, of which 15 s paused: it ends at 85.
    const GameTime timed = Played({false, 60, 0}, 10, {{20, false}, {35, true}});
    EXPECT_FALSE(timed.Reached(84.9, 99)) << "a timed game ignores its count";
    EXPECT_TRUE(timed.Reached(85, 0));

    const GameTime counted = Played({true, 0, 3}, 0, {{1000, false}});
    EXPECT_FALSE(counted.Reached(1000, 2)) << "a game by count ignores the time";
    EXPECT_TRUE(counted.Reached(1000, 3));
}

}  // namespace
}  // namespace Brellix
