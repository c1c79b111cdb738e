#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/DuelJudge.h"
#include "link/TouchReport.h"
#include "platform/engine/Clock.h"

namespace Brellix {
namespace {

using Reason = Secuencia::FailReason;

constexpr double Timeout = 2.0;
constexpr double LitAt = 500.0;

// What happens to a duel lit at 500 s on the manual clock: module 2 (peer 12) in player 1's
// colour, module 4 (peer 14) in player 2's, each armed 1 ms after the lighting.
struct Event {
    enum class Kind { Touch, TimeOut, Lost };
    Kind kind;
    double at;                  // seconds after the lighting, the frame's time
    int peerOrModule = 0;       // a touch's peer; a lost module's number
    std::optional<double> own;  // a touch's own measurement, when the module reports one
    double receivedAt = -1;     // the touch's receipt stamp after the lighting; `at` when < 0
};
struct Outcome {
    int player;
    int module;
    Reason reason;
    double time;  // -1 without one
};
struct Step {
    Event event;
    std::vector<Outcome> records;  // what this event records, in order
    std::optional<std::uint16_t> feedback;
    bool ended;
};
struct Scenario {
    std::string name;
    std::vector<Step> steps;
};

using K = Event::Kind;

void PrintTo(const Scenario& s, std::ostream* out) {
    *out << s.name;
}

Event TouchAt(double at, int peer, std::optional<double> own = std::nullopt,
              double receivedAt = -1) {
    return {K::Touch, at, peer, own, receivedAt};
}
Event TimeOutAt(double at) {
    return {K::TimeOut, at, 0, std::nullopt, -1};
}
Event LostAt(double at, int module) {
    return {K::Lost, at, module, std::nullopt, -1};
}

class DuelJudgeTest : public ::testing::TestWithParam<Scenario> {
  protected:
    void SetUp() override {
        clock.Set(LitAt);
        judge.SetRules({Timeout, 0.100});
        judge.Arm({{1, {2, 12, clock.Now()}}, {2, {4, 14, clock.Now()}}}, 7);
    }

    // The records and the verdict of one event.
    DuelJudge::Verdict Run(const Event& e, std::vector<Secuencia>& records) {
        clock.Set(LitAt + e.at);
        if (e.kind == K::TimeOut) {
            records = judge.OnTimeOut();
            return {std::nullopt, std::nullopt, true};
        }
        DuelJudge::Verdict v;
        if (e.kind == K::Lost) {
            v = judge.OnModuleLost(e.peerOrModule);
        } else {
            TouchJudge::Touch t;
            t.peerId = e.peerOrModule;
            t.armSentAt = LitAt + 0.001;
            t.receivedAt = LitAt + (e.receivedAt >= 0 ? e.receivedAt : e.at);
            t.frameTime = clock.Now();
            if (e.own)
                t.payload = TouchReport::Encode(*e.own, 1);
            v = judge.OnTouch(t);
        }
        if (v.record)
            records = {*v.record};
        return v;
    }

    ManualClock clock;
    DuelJudge judge;
};

TEST_P(DuelJudgeTest, EachLightIsJudgedForItsOwner) {
    const Scenario& scenario = GetParam();
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        const Step& step = scenario.steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        std::vector<Secuencia> records;
        const DuelJudge::Verdict v = Run(step.event, records);
        ASSERT_EQ(records.size(), step.records.size());
        for (std::size_t r = 0; r < records.size(); ++r) {
            const Outcome& want = step.records[r];
            EXPECT_EQ(records[r].player, want.player);
            EXPECT_EQ(records[r].nro, want.module);
            EXPECT_EQ(records[r].failReason, want.reason);
            EXPECT_NEAR(records[r].time, want.time, 1e-9);
            EXPECT_EQ(records[r].round, 7) << "every record carries its duel";
        }
        if (step.event.kind != K::TimeOut) {
            EXPECT_EQ(v.feedback, step.feedback);
            // Only an event that judged a light can end the duel.
            EXPECT_EQ(v.duelEnded, step.ended && !step.records.empty());
        }
        EXPECT_EQ(judge.Pending(), !step.ended);
    }
}

// Hub-timed touches are timed from the arming (1 ms after the lighting) to their receipt.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DuelJudgeTest,
    ::testing::Values(
        Scenario{"BothHit",
                 {{TouchAt(0.400, 14), {{2, 4, Reason::None, 0.399}}, 1, false},
                  {TouchAt(0.520, 12, 0.515), {{1, 2, Reason::None, 0.515}}, 1, true}}},
        Scenario{"TouchOnTheOtherColourScoresForItsOwner",
                 // Nobody can tell who touched: the light's owner has the hit.
                 {{TouchAt(0.300, 12), {{1, 2, Reason::None, 0.299}}, 1, false},
                  {TouchAt(0.350, 12), {}, std::nullopt, false},
                  {TimeOutAt(Timeout), {{2, 4, Reason::Timeout, -1}}, std::nullopt, true}}},
        Scenario{"DarkModuleAndStrangerChangeNothing",
                 {{TouchAt(0.200, 13), {}, std::nullopt, false},
                  {TouchAt(0.250, -1), {}, std::nullopt, false},
                  {TimeOutAt(Timeout),
                   {{1, 2, Reason::Timeout, -1}, {2, 4, Reason::Timeout, -1}},
                   std::nullopt,
                   true}}},
        Scenario{"FalseStartIsItsOwnersError",
                 {{TouchAt(0.060, 14, 0.058), {{2, 4, Reason::Anticipation, 0.058}}, 0, false},
                  {TouchAt(0.450, 12), {{1, 2, Reason::None, 0.449}}, 1, true}}},
        Scenario{
            "TouchJudgedBeforeTheTimeOutOfItsFrame",
            // Both fall due in the frame at 2 s: the touch, polled first, is a hit.
            {{TouchAt(Timeout, 12, std::nullopt, 1.990), {{1, 2, Reason::None, 1.989}}, 1, false},
             {TimeOutAt(Timeout), {{2, 4, Reason::Timeout, -1}}, std::nullopt, true}}},
        Scenario{"TouchStampedAfterTheTimeOutIsAMiss",
                 // Judged in the time-out's frame, but it arrived after the time-out: late.
                 {{TouchAt(Timeout, 14, 1.950, Timeout + 0.010),
                   {{2, 4, Reason::Timeout, -1}},
                   std::nullopt,
                   false},
                  {TimeOutAt(Timeout), {{1, 2, Reason::Timeout, -1}}, std::nullopt, true}}},
        Scenario{"TouchAfterTheTimeOutRanFindsItDark",
                 {{TimeOutAt(Timeout),
                   {{1, 2, Reason::Timeout, -1}, {2, 4, Reason::Timeout, -1}},
                   std::nullopt,
                   true},
                  {TouchAt(Timeout, 12, 1.900), {}, std::nullopt, true}}},
        Scenario{"DroppedLightEndsAsDisconnectedForItsOwner",
                 {{LostAt(0.300, 3), {}, std::nullopt, false},
                  {LostAt(0.350, 4), {{2, 4, Reason::Disconnected, -1}}, std::nullopt, false},
                  {TouchAt(0.600, 12), {{1, 2, Reason::None, 0.599}}, 1, true}}},
        Scenario{"LastLightDroppingEndsTheDuel",
                 {{TouchAt(0.500, 12), {{1, 2, Reason::None, 0.499}}, 1, false},
                  {LostAt(0.700, 4), {{2, 4, Reason::Disconnected, -1}}, std::nullopt, true}}}),
    [](const auto& info) { return info.param.name; });

TEST(DuelJudge, OwnerOfAModuleIsThePlayerOfItsLightUntilItGoesDark) {
    DuelJudge judge;
    judge.SetRules({Timeout, 0.100});
    judge.Arm({{1, {3, 21, 0}}, {2, {1, 22, 0}}}, 1);
    EXPECT_EQ(judge.OwnerOf(3), 1);
    EXPECT_EQ(judge.OwnerOf(1), 2);
    EXPECT_EQ(judge.OwnerOf(2), 0);
    TouchJudge::Touch t;
    t.peerId = 21;
    t.receivedAt = t.frameTime = 0.5;
    ASSERT_TRUE(judge.OnTouch(t).record);
    EXPECT_EQ(judge.OwnerOf(3), 0);
    // A new duel replaces whatever the last one left lit.
    judge.Arm({{2, {2, 23, 1}}}, 2);
    EXPECT_EQ(judge.OwnerOf(1), 0);
    EXPECT_EQ(judge.OwnerOf(2), 2);
}

}  // namespace
}  // namespace Brellix
