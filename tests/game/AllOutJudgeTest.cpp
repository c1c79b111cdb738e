/*
 * Drives AllOutJudge, which judges a whole set of lit modules, with a manual clock and hand-made
 * touches instead of a network. The fixture arms three modules; a touch goes through OnTouch and
 * yields a verdict with an optional record, the feedback for the module and whether the set has
 * ended. OnTimeOut closes the set and returns records for the modules still lit. Both change the
 * same set of lit modules, so the order of the calls decides the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/AllOutJudge.h"
#include "link/TouchReport.h"
#include "platform/engine/Clock.h"

namespace Brellix {
namespace {

using Reason = Secuencia::FailReason;

constexpr double Timeout = 3.0;

// A set of three modules (peers 11, 12, 13 for modules 1, 2, 3) lit at 200 s on the manual
// clock, each armed 1 ms after the lighting.
class AllOutJudgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock.Set(200.0);
        judge.SetRules({Timeout, 0.100});
        // Each entry is module number, peer id and lighting time; the 4 is the round that the
        // records must carry.
        judge.Arm({{1, 11, clock.Now()}, {2, 12, clock.Now()}, {3, 13, clock.Now()}}, 4);
        // Hub-timed reactions count from this moment, not from the lighting: a touch at 0.413 s is
        // recorded as 0.412 s.
        armSentAt = clock.Now() + 0.001;
    }
    // Module `peer - 10` touched now, reporting its own reaction time when `own` is set.
    AllOutJudge::Verdict Touch(int peer, std::optional<double> own = std::nullopt) {
        TouchJudge::Touch t;
        t.peerId = peer;
        t.armSentAt = armSentAt;
        t.receivedAt = clock.Now();
        t.frameTime = clock.Now();
        // A reported time replaces the hub's measure: the touch at 0.656 s would be 0.655 s by the
        // hub, but 0.650 s is recorded.
        if (own)
            t.payload = TouchReport::Encode(*own, 1);
        return judge.OnTouch(t);
    }

    ManualClock clock;
    AllOutJudge judge;
    double armSentAt = 0;
};

TEST_F(AllOutJudgeTest, EachTouchDarkensItsModuleWithItsSplitAndTheLastEndsTheSet) {
    struct Step {
        std::string name;
        double at;  // seconds from the lighting
        int peer;
        std::optional<double> own;
        std::optional<Reason> reason;  // none: nothing recorded
        int module;
        double time;
        std::optional<std::uint16_t> feedback;
        bool ended;
    };
    const std::vector<Step> steps = {
        {"module 3 first, hub-timed", 0.413, 13, std::nullopt, Reason::None, 3, 0.412, 1, false},
        {"module 3 again: already dark", 0.500, 13, std::nullopt, std::nullopt, 0, 0, {}, false},
        {"a module of no set", 0.550, 99, std::nullopt, std::nullopt, 0, 0, {}, false},
        {"module 1, its own clock", 0.656, 11, 0.650, Reason::None, 1, 0.650, 1, false},
        {"module 2 last: the set ends", 1.021, 12, std::nullopt, Reason::None, 2, 1.020, 1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        clock.Set(200.0 + s.at);
        const AllOutJudge::Verdict v = Touch(s.peer, s.own);
        // Fatal, because the checks further down read the record's fields.
        ASSERT_EQ(v.record.has_value(), s.reason.has_value());
        EXPECT_EQ(v.setEnded, s.ended);
        EXPECT_EQ(judge.Pending(), !s.ended);
        if (!s.reason)
            continue;
        EXPECT_EQ(v.record->failReason, *s.reason);
        EXPECT_EQ(v.record->nro, s.module);
        EXPECT_EQ(v.record->round, 4);
        // Differences of clock values near 200 are not exact in binary, hence the tolerance.
        EXPECT_NEAR(v.record->time, s.time, 1e-9);
        EXPECT_EQ(v.feedback, s.feedback);
    }
}

TEST_F(AllOutJudgeTest, TheTimeOutRecordsTheModulesStillLit) {
    // 0.060 s after the lighting is 0.059 s after the arming, below the 0.100 s threshold.
    clock.Set(200.06);
    const AllOutJudge::Verdict early = Touch(12);  // faster than a person
    ASSERT_TRUE(early.record);
    EXPECT_EQ(early.record->failReason, Reason::Anticipation);
    EXPECT_EQ(early.feedback, std::optional<std::uint16_t>(0));
    EXPECT_EQ(judge.LitCount(), 2) << "an anticipation still darkens its module";

    clock.Set(200.0 + Timeout);
    const std::vector<Secuencia> late = judge.OnTimeOut();
    ASSERT_EQ(late.size(), 2u);
    // Module 2 has its record already, so the time-out must leave it out.
    EXPECT_EQ(late[0].nro, 1);
    EXPECT_EQ(late[1].nro, 3);
    for (const Secuencia& s : late) {
        EXPECT_EQ(s.failReason, Reason::Timeout);
        EXPECT_EQ(s.round, 4);
    }
    EXPECT_FALSE(judge.Pending());
}

// A touch and the set's time-out in one frame: the first judged wins, the other changes nothing.
TEST_F(AllOutJudgeTest, ATouchAndTheTimeOutInTheSameFrame) {
    clock.Set(200.5);
    ASSERT_TRUE(Touch(11).record);
    ASSERT_TRUE(Touch(12).record);
    clock.Set(200.0 + Timeout);
    // The reaction is 3.0 - 0.001 = 2.999 s, still inside the 3 s limit.
    const AllOutJudge::Verdict last = Touch(13);  // just in time, received in the time-out's frame
    ASSERT_TRUE(last.record);
    EXPECT_EQ(last.record->failReason, Reason::None);
    EXPECT_TRUE(last.setEnded);
    EXPECT_TRUE(judge.OnTimeOut().empty()) << "the time-out finds the set over";

    // Sets the clock back to 200 s and arms the same judge again, so all three modules are lit for
    // the opposite order.
    SetUp();
    clock.Set(200.0 + Timeout);
    EXPECT_EQ(judge.OnTimeOut().size(), 3u);
    EXPECT_FALSE(Touch(13).record) << "a touch after the time-out's judging changes nothing";
}

}  // namespace
}  // namespace Brellix
