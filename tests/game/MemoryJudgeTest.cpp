#include "game/MemoryJudge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/TouchReport.h"
#include "platform/engine/Clock.h"

namespace Brellix {
namespace {

using Reason = Secuencia::FailReason;
using Outcome = MemoryJudge::Outcome;

constexpr double Timeout = 2.0;
constexpr double Anticipation = 0.100;

// Modules 1..4 reached by peers 11..14. Each round's recall starts at a whole second of the
// manual clock; every arming leaves the hub 1 ms after the frame that judged it.
class MemoryJudgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock.Set(500.0);
        judge.SetRules({Timeout, Anticipation});
    }
    static std::vector<MemoryJudge::Step> Steps(const std::vector<int>& modules) {
        std::vector<MemoryJudge::Step> steps;
        for (int k : modules)
            steps.push_back({k, 10 + k});
        return steps;
    }
    // Begins a round of `modules`, runs its whole show and arms the first step now.
    void ShowAndRecall(const std::vector<int>& modules) {
        judge.Begin(Steps(modules));
        while (judge.NextShown()) {
        }
        judge.StartRecall(clock.Now());
        armSentAt = clock.Now() + 0.001;
    }
    // Module `k` touched `after` seconds after the last arming, reporting its own reaction time
    // when `own` is set.
    MemoryJudge::Verdict TouchAfter(int k, double after, std::optional<double> own = std::nullopt) {
        clock.Set(armSentAt - 0.001 + after);
        TouchJudge::Touch t;
        t.peerId = 10 + k;
        t.armSentAt = armSentAt;
        t.receivedAt = clock.Now();
        t.frameTime = clock.Now();
        if (own)
            t.payload = TouchReport::Encode(*own, 1);
        MemoryJudge::Verdict v = judge.OnTouch(t);
        if (v.outcome == Outcome::Next)
            armSentAt = clock.Now() + 0.001;  // the hub arms every module again as it judges
        return v;
    }

    ManualClock clock;
    MemoryJudge judge;
    double armSentAt = 0;
};

TEST_F(MemoryJudgeTest, TheShowLightsTheSequenceInOrderAndIgnoresTouches) {
    judge.Begin(Steps({3, 1, 3, 2}));
    EXPECT_EQ(judge.phase(), MemoryJudge::Phase::Showing);
    TouchJudge::Touch early;
    early.peerId = 13;
    early.frameTime = early.receivedAt = clock.Now();
    std::vector<int> shown;
    while (std::optional<int> k = judge.NextShown()) {
        shown.push_back(*k);
        const MemoryJudge::Verdict v = judge.OnTouch(early);
        EXPECT_EQ(v.outcome, Outcome::Ignored) << "a touch while the show runs";
        EXPECT_FALSE(v.record);
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 1, 3, 2}));
    EXPECT_EQ(judge.Expected(), -1) << "nothing is expected before the recall";
    EXPECT_EQ(judge.OnTimeOut(clock.Now() + 10).outcome, Outcome::Ignored);
    judge.StartRecall(clock.Now());
    EXPECT_EQ(judge.Expected(), 3);
}

// Every way a step can be judged, each in a fresh three-step round (modules 2, 4, 1) after two
// right steps, so the judged one is position 3, the last.
TEST_F(MemoryJudgeTest, EveryOutcomeOfAStep) {
    struct Case {
        std::string name;
        int module;    // touched; 0: no touch, the time-out runs instead; -1: the same, and the
                       // expected module never acknowledged its arming
        double after;  // seconds from the step's arming
        std::optional<double> own;  // the module's own measure
        Outcome outcome;
        Reason reason;
        double time;  // the record's time
        std::optional<std::uint16_t> feedback;
    };
    const std::vector<Case> cases = {
        {"right, hub-timed", 1, 0.431, std::nullopt, Outcome::Won, Reason::None, 0.430, 1},
        {"right, by its own clock", 1, 0.431, 0.4255, Outcome::Won, Reason::None, 0.4255, 1},
        {"another module", 4, 0.500, std::nullopt, Outcome::Lost, Reason::FailTouch, -1, 0},
        {"faster than a person", 1, 0.061, std::nullopt, Outcome::Lost, Reason::Anticipation, 0.060,
         0},
        {"late by the stamps", 1, Timeout + 0.050, std::nullopt, Outcome::Lost, Reason::Timeout, -1,
         std::nullopt},
        {"no touch: the time-out", 0, Timeout, std::nullopt, Outcome::Lost, Reason::Timeout, -1,
         std::nullopt},
        {"a silent module: not the athlete's", -1, Timeout, std::nullopt, Outcome::Dropped,
         Reason::Unanswered, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        judge.Reset();
        ShowAndRecall({2, 4, 1});
        ASSERT_EQ(TouchAfter(2, 0.400).outcome, Outcome::Next);
        ASSERT_EQ(TouchAfter(4, 0.350).outcome, Outcome::Next);
        ASSERT_EQ(judge.Expected(), 1);
        MemoryJudge::Verdict v;
        if (c.module > 0) {
            v = TouchAfter(c.module, c.after, c.own);
        } else {
            clock.Set(armSentAt - 0.001 + c.after);
            v = judge.OnTimeOut(clock.Now(), c.module == 0);
        }
        EXPECT_EQ(v.outcome, c.outcome);
        ASSERT_TRUE(v.record);
        const Secuencia& s = *v.record;
        EXPECT_EQ(s.failReason, c.reason);
        EXPECT_EQ(s.nro, 1) << "a record names the expected module";
        EXPECT_EQ(s.round, 1);
        EXPECT_EQ(s.position, 3);
        EXPECT_EQ(s.length, 3);
        EXPECT_NEAR(s.time, c.time, 1e-6);
        EXPECT_EQ(v.feedback, c.feedback);
        EXPECT_FALSE(judge.Pending()) << "the round is over";
        EXPECT_EQ(judge.RoundsEnded(), 1);
        EXPECT_EQ(judge.Length(), c.outcome == Outcome::Won ? 4 : 3)
            << "a won round makes the next a step longer; a lost one keeps the length";
    }
}

// A right step is the next one's arming: each step is timed from the judging of the one before.
TEST_F(MemoryJudgeTest, RoundsGrowAfterEachWinAndCountOnAfterALoss) {
    judge.Reset();
    ShowAndRecall({1, 2, 3});
    for (int k : {1, 2, 3}) {
        const MemoryJudge::Verdict v = TouchAfter(k, 0.300 + 0.010 * k);
        ASSERT_TRUE(v.record);
        EXPECT_EQ(v.record->position, k);
        EXPECT_NEAR(v.record->time, 0.299 + 0.010 * k, 1e-9);
        EXPECT_EQ(v.outcome, k == 3 ? Outcome::Won : Outcome::Next);
    }
    EXPECT_EQ(judge.Length(), 4);

    ShowAndRecall({4, 1, 4, 2});
    ASSERT_EQ(TouchAfter(4, 0.3).outcome, Outcome::Next);
    const MemoryJudge::Verdict wrong = TouchAfter(2, 0.3);
    EXPECT_EQ(wrong.outcome, Outcome::Lost);
    EXPECT_EQ(wrong.record->round, 2);
    EXPECT_EQ(wrong.record->position, 2);
    EXPECT_EQ(wrong.record->length, 4);
    EXPECT_EQ(judge.Length(), 4);
    EXPECT_EQ(judge.RoundsEnded(), 2);
    EXPECT_EQ(TouchAfter(1, 0.3).outcome, Outcome::Ignored) << "a touch after the round's end";
}

// A touch and the step's time-out in the same frame: whichever is judged first decides, and the
// other changes nothing; a right touch's new step is not timed out by the old step's time-out.
TEST_F(MemoryJudgeTest, ATouchAndItsTimeOutInTheSameFrame) {
    judge.Reset();
    ShowAndRecall({3, 1, 2});
    const double armedAt = clock.Now();
    // Step 1 touched just in time, in the frame its time-out falls due.
    const MemoryJudge::Verdict right = TouchAfter(3, Timeout);
    ASSERT_EQ(right.outcome, Outcome::Next);
    EXPECT_EQ(right.record->failReason, Reason::None);
    EXPECT_EQ(judge.OnTimeOut(armedAt + Timeout).outcome, Outcome::Ignored)
        << "the time-out of step 1 left behind";
    EXPECT_EQ(judge.Expected(), 1);

    // Step 2: its time-out judged first, then a touch in the same frame.
    clock.Set(armSentAt - 0.001 + Timeout);
    const MemoryJudge::Verdict late = judge.OnTimeOut(clock.Now());
    ASSERT_EQ(late.outcome, Outcome::Lost);
    EXPECT_EQ(late.record->position, 2);
    EXPECT_EQ(TouchAfter(1, Timeout).outcome, Outcome::Ignored);

    // The last step touched in its time-out's frame wins the round; the time-out finds it over.
    judge.Reset();
    ShowAndRecall({2, 3, 4});
    ASSERT_EQ(TouchAfter(2, 0.3).outcome, Outcome::Next);
    ASSERT_EQ(TouchAfter(3, 0.3).outcome, Outcome::Next);
    ASSERT_EQ(TouchAfter(4, Timeout).outcome, Outcome::Won);
    EXPECT_EQ(judge.OnTimeOut(clock.Now()).outcome, Outcome::Ignored);
    EXPECT_EQ(judge.RoundsEnded(), 1);
}

TEST_F(MemoryJudgeTest, AModuleThatDropsEndsTheRoundOnlyWhenAStepToComeNeedsIt) {
    struct Case {
        std::string name;
        int rightSteps;  // -1: the module drops during the show
        int dropped;
        std::optional<int> position;  // of the Disconnected record; none: the round goes on
    };
    const std::vector<Case> cases = {
        {"during the show, in the sequence", -1, 4, 2},
        {"during the show, not in it", -1, 3, std::nullopt},
        {"the expected step's module", 1, 4, 2},
        {"a later step's module", 0, 4, 2},
        {"a module only of steps done", 1, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        judge.Reset();
        if (c.rightSteps < 0) {
            judge.Begin(Steps({1, 4, 2}));
            ASSERT_TRUE(judge.NextShown());
        } else {
            ShowAndRecall({1, 4, 2});
            for (int i = 0; i < c.rightSteps; ++i)
                ASSERT_EQ(TouchAfter(judge.Expected(), 0.3).outcome, Outcome::Next);
        }
        const MemoryJudge::Verdict v = judge.OnModuleLost(c.dropped);
        if (!c.position) {
            EXPECT_EQ(v.outcome, Outcome::Ignored);
            EXPECT_TRUE(judge.Pending());
            continue;
        }
        EXPECT_EQ(v.outcome, Outcome::Dropped);
        ASSERT_TRUE(v.record);
        EXPECT_EQ(v.record->failReason, Reason::Disconnected);
        EXPECT_EQ(v.record->nro, c.dropped);
        EXPECT_EQ(v.record->position, *c.position);
        EXPECT_FALSE(v.feedback);
        EXPECT_FALSE(judge.Pending());
        EXPECT_EQ(judge.Length(), 3) << "not the athlete's loss: the length stays";
        EXPECT_FALSE(judge.NextShown()) << "the show stops with it";
    }
}

TEST_F(MemoryJudgeTest, AClearedRoundRecordsNothingAndCountsNothing) {
    judge.Reset();
    ShowAndRecall({1, 2, 3});
    ASSERT_EQ(TouchAfter(1, 0.3).outcome, Outcome::Next);
    judge.Clear();
    EXPECT_FALSE(judge.Pending());
    EXPECT_EQ(judge.RoundsEnded(), 0);
    EXPECT_EQ(TouchAfter(2, 0.3).outcome, Outcome::Ignored);
    EXPECT_EQ(judge.OnModuleLost(2).outcome, Outcome::Ignored);
}

}  // namespace
}  // namespace Brellix
