/*
 * Plays a TouchJudge on a manual clock and passes each verdict through GoNoGoJudge::Apply, with no
 * network or game in between. Light arms the judge, the test advances the clock, then Touch or
 * TimeOut asks for the verdict, so Light comes first in every round. The no-go flag stays in the
 * fixture and reaches Apply alone; the touch judge is armed the same way for both kinds of
 * lighting.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/GoNoGoJudge.h"
#include "platform/engine/Clock.h"

namespace Brellix {
namespace {

using Reason = Secuencia::FailReason;
using Kind = TouchJudge::Verdict::Kind;

constexpr int Lit = 4, Dark = 6;
constexpr double Timeout = 2.0;

// A lighting at `litAt` on the manual clock, judged by the touch judge under the go/no-go rule.
class GoNoGoJudgeTest : public ::testing::Test {
  protected:
    void Light(bool noGo) {
        _noGo = noGo;
        _judge.SetRules({Timeout, 0.100});
        _judge.Arm({2, Lit, clock.Now()});
        // Reaction times count from this stamp, 1 ms after the lighting, and not from the lighting
        // itself: a touch 0.401 s after Light is recorded as 0.400.
        _armSentAt = clock.Now() + 0.001;
    }
    TouchJudge::Verdict Touch(int peer) {
        TouchJudge::Touch t;
        t.peerId = peer;
        t.armSentAt = _armSentAt;
        t.receivedAt = clock.Now();
        t.frameTime = clock.Now();
        return GoNoGoJudge::Apply(_judge.OnTouch(t), _noGo);
    }
    TouchJudge::Verdict TimeOut() { return GoNoGoJudge::Apply(_judge.OnTimeOut(), _noGo); }

    void SetUp() override { clock.Set(500.0); }

    ManualClock clock;

  private:
    TouchJudge _judge;
    bool _noGo = false;
    double _armSentAt = 0;
};

TEST_F(GoNoGoJudgeTest, EveryOutcomeOfAGoAndANoGoLighting) {
    struct Case {
        std::string name;
        bool noGo;
        std::optional<int> touchPeer;  // none: the time-out runs
        double after;                  // seconds from the lighting to the touch or time-out
        Reason reason;
        // None means that the verdict carries no feedback at all, which is not the same as a
        // feedback of 0.
        std::optional<std::uint16_t> feedback;
        double time;  // -1: no time kept
    };
    // The same act is repeated with the flag turned. At 2.5 s, past the 2.0 s limit, a touch is a
    // Timeout on a go and Withheld on a no-go, and neither keeps a time. Below 0.100 s a go is an
    // Anticipation, but a no-go stays a Commission.
    const std::vector<Case> cases = {
        {"go, touched: a hit", false, Lit, 0.401, Reason::None, 1, 0.400},
        {"go, left alone: a miss", false, std::nullopt, Timeout, Reason::Timeout, std::nullopt, -1},
        {"go, touched too fast", false, Lit, 0.051, Reason::Anticipation, 0, 0.050},
        {"go, another module", false, Dark, 0.401, Reason::FailTouch, 0, -1},
        {"go, touched after its time", false, Lit, 2.5, Reason::Timeout, std::nullopt, -1},
        {"no-go, left alone: a correct rejection", true, std::nullopt, Timeout, Reason::Withheld,
         std::nullopt, -1},
        {"no-go, touched: a commission error", true, Lit, 0.301, Reason::Commission, 0, 0.300},
        {"no-go, touched too fast: still a commission", true, Lit, 0.031, Reason::Commission, 0,
         0.030},
        {"no-go, touched after its time: it had passed", true, Lit, 2.5, Reason::Withheld,
         std::nullopt, -1},
        {"no-go, another module", true, Dark, 0.401, Reason::FailTouch, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One judge serves all the rows, so each must be armed afresh: the verdict of the row
        // before left nothing pending.
        Light(c.noGo);
        clock.Advance(c.after);
        const TouchJudge::Verdict v = c.touchPeer ? Touch(*c.touchPeer) : TimeOut();
        ASSERT_EQ(v.kind, Kind::Judged);
        ASSERT_TRUE(v.record);
        EXPECT_EQ(v.record->nro, 2);
        EXPECT_EQ(v.record->failReason, c.reason);
        EXPECT_EQ(v.feedback, c.feedback);
        // The times are differences of doubles near 500, so they are compared with a tolerance.
        EXPECT_NEAR(v.record->time, c.time, 1e-9);
    }
}

// A touch and the lighting's time-out in one frame: whichever is judged first ends the sequence
// and the other changes nothing.
TEST_F(GoNoGoJudgeTest, ATouchAndItsTimeOutInTheSameFrame) {
    for (bool noGo : {false, true}) {
        SCOPED_TRACE(noGo ? "no-go" : "go");
        Light(noGo);
        clock.Advance(Timeout);  // received just at the time-out: still in time
        const TouchJudge::Verdict touched = Touch(Lit);
        ASSERT_TRUE(touched.record);
        EXPECT_EQ(touched.record->failReason, noGo ? Reason::Commission : Reason::None);
        EXPECT_EQ(TimeOut().kind, Kind::Ignored) << "the time-out finds nothing pending";

        // The first lighting is spent by now; the opposite order needs its own.
        Light(noGo);
        clock.Advance(Timeout);
        const TouchJudge::Verdict timedOut = TimeOut();
        ASSERT_TRUE(timedOut.record);
        EXPECT_EQ(timedOut.record->failReason, noGo ? Reason::Withheld : Reason::Timeout);
        const TouchJudge::Verdict late = Touch(Lit);
        EXPECT_EQ(late.kind, Kind::SwitchOff) << "the touch only switches the modules off";
        EXPECT_FALSE(late.record);
    }
}

}  // namespace
}  // namespace Brellix
