#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/TouchJudge.h"
#include "link/LinkMessage.h"
#include "link/TouchReport.h"

namespace Brellix {
namespace {

using Reason = Secuencia::FailReason;
using Kind = TouchJudge::Verdict::Kind;
using Clock = Secuencia::Clock;

constexpr int Target = 7, Other = 9;

// Recent round trips of a steady loopback: 0.4 ms, varying by hundredths (a bound of half their
// range, 0.05 ms, wider than 2.25 deviations).
RoundTrips Loopback() {
    return RoundTrips{20, 0.4, 0.02, 0.35, 0.45};
}

// A touch `after` seconds from the lighting at 100 s, its arming sent 1 ms after the lighting and
// acknowledged 0.4 ms later.
TouchJudge::Touch TouchAfter(double after, int peer = Target, std::uint64_t payload = 0) {
    TouchJudge::Touch t;
    t.peerId = peer;
    t.payload = payload;
    t.armSentAt = 100.001;
    t.armAckedAt = 100.0014;
    t.receivedAt = 100.0014 + after;
    t.frameTime = 100 + after + 0.010;  // judged in a frame a little later
    t.rttMs = 0.4;
    t.roundTrips = Loopback();
    t.stampResolutionMs = 0.05;
    return t;
}

TEST(TouchJudgeTest, EachTouchGetsItsVerdict) {
    struct Case {
        std::string name;
        TouchJudge::Touch touch;
        Reason reason;
        std::optional<std::uint16_t> feedback;
        Clock clock;
        double time;
        double uncertaintyMs;
    };
    TouchJudge::Touch unstamped = TouchAfter(0.5);
    unstamped.armSentAt.reset();
    // The colour left 20 ms before the arming (a loaded hub between two sends): the module
    // lit on the colour and times from there, longer than arming-to-receipt but still true.
    TouchJudge::Touch litEarly = TouchAfter(0.5, Target, TouchReport::Encode(0.515, 1));
    litEarly.litSentAt = *litEarly.armSentAt - 0.020;
    const std::vector<Case> cases = {
        {"the target, timed by the hub", TouchAfter(0.5), Reason::None, 1, Clock::Hub, 0.5, 0.1},
        {"the target, timed by the module", TouchAfter(0.5, Target, TouchReport::Encode(0.48, 2)),
         Reason::None, 1, Clock::Module, 0.48, 0.002},
        {"the target, timed by a phone pod",
         TouchAfter(0.5, Target, TouchReport::Encode(0.47, 100, true)), Reason::None, 1,
         Clock::Phone, 0.47, 0.1},
        {"no send stamp: the frame clock", unstamped, Reason::None, 1, Clock::Frame, 0.51, -1},
        {"a module claiming longer than the hub saw",
         TouchAfter(0.5, Target, TouchReport::Encode(0.6, 1)), Reason::None, 1, Clock::Hub, 0.5,
         0.1},
        {"lit by its colour before the arming", litEarly, Reason::None, 1, Clock::Module, 0.515,
         0.001},
        {"another module", TouchAfter(0.5, Other), Reason::FailTouch, 0, Clock::Frame, -1, -1},
        {"faster than a person", TouchAfter(0.099), Reason::Anticipation, 0, Clock::Hub, 0.099,
         0.1},
        {"the module says it was too fast", TouchAfter(0.3, Target, TouchReport::Encode(0.05, 1)),
         Reason::Anticipation, 0, Clock::Module, 0.05, 0.001},
        {"just above the threshold", TouchAfter(0.1001), Reason::None, 1, Clock::Hub, 0.1001, 0.1},
        {"received after the time-out", TouchAfter(2.2), Reason::Timeout, std::nullopt,
         Clock::Frame, -1, -1},
        {"received just at the time-out", TouchAfter(2.0), Reason::None, 1, Clock::Hub, 2.0, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchJudge judge;
        judge.SetRules({2.0, 0.100});
        judge.Arm({3, Target, 100});
        const TouchJudge::Verdict v = judge.OnTouch(c.touch);
        EXPECT_EQ(v.kind, Kind::Judged);
        ASSERT_TRUE(v.record);
        EXPECT_EQ(v.record->nro, 3) << "the record names the target";
        EXPECT_EQ(v.record->failReason, c.reason);
        EXPECT_EQ(v.feedback, c.feedback);
        EXPECT_EQ(v.record->clock, c.clock);
        EXPECT_NEAR(v.record->time, c.time, 1e-9);
        EXPECT_NEAR(v.record->uncertaintyMs, c.uncertaintyMs, 1e-9);
        EXPECT_FALSE(judge.Pending()) << "every judging ends the sequence";
    }
}

// A module that sends 0 is timed from its own acknowledgement of the arming: both it and the
// touch report came back the same way, so the way out and the way back cancel.
TEST(TouchJudgeTest, TheHubClockTakesOffTheArmingsOwnRoundTrip) {
    const RoundTrips gym{20, 30, 2, 26, 34, 0};  // 15 ± 3 ms each way
    RoundTrips lossy = gym;
    lossy.resentShare = 0.2;  // about one transmission in ten lost each way
    struct Case {
        const char* name;
        std::optional<double> ackedAfter;  // seconds after the arming left
        int transmissions;
        RoundTrips trips;
        double rttMs;
        double time, uncertaintyMs;
    };
    // The touch reaches the hub 280 ms after the arming left, 250 ms after the acknowledgement.
    const Case cases[] = {
        {"acknowledged", 0.030, 1, gym, 31, 0.250, 4.5 + 0.05},
        {"acknowledged, too few round trips to tell their spread", 0.030, 1,
         RoundTrips{2, 30, 1, 29, 31}, 31, 0.250, 30 + 0.05},
        {"a retransmitted arming widens the bound and keeps the time", 0.080, 2, gym, 31, 0.200,
         4.5 + 0.05 + (80 - 26)},
        {"a lossy link: the report itself may have been sent again", 0.030, 1, lossy, 31, 0.250,
         4.5 + (30 + 4 * 2 + 4.5) + 0.05},
        {"no acknowledgement: the recent round trip", std::nullopt, 1, gym, 31, 0.250, 4.5 + 0.05},
        {"an acknowledgement after the touch is not believed", 0.281, 1, gym, 31, 0.250,
         4.5 + 0.05},
        {"no round trips: the link's own", std::nullopt, 1, RoundTrips{}, 30, 0.250, 30 + 0.05},
        {"nothing measured: nothing taken off", std::nullopt, 1, RoundTrips{}, -1, 0.280, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchJudge::Touch touch;
        touch.peerId = Target;
        touch.armSentAt = 100.0;
        if (c.ackedAfter)
            touch.armAckedAt = 100.0 + *c.ackedAfter;
        touch.armTransmissions = c.transmissions;
        touch.receivedAt = 100.280;
        touch.frameTime = 100.290;
        touch.roundTrips = c.trips;
        touch.rttMs = c.rttMs;
        touch.stampResolutionMs = 0.05;
        TouchJudge judge;
        judge.SetRules({2.0, 0.100});
        judge.Arm({1, Target, 99.999});
        const TouchJudge::Verdict v = judge.OnTouch(touch);
        ASSERT_TRUE(v.record);
        EXPECT_EQ(v.record->clock, Clock::Hub);
        EXPECT_NEAR(v.record->time, c.time, 1e-9);
        EXPECT_NEAR(v.record->uncertaintyMs, c.uncertaintyMs, 1e-9);
        EXPECT_NEAR(v.record->hubTime, 0.280, 1e-9) << "the uncorrected measure keeps its column";
    }
}

// The colour sent just before the arming lost its first copy: the arming, acknowledged at once,
// waited for the colour's second copy, and the module lit when that one was acknowledged.
TEST(TouchJudgeTest, AnArmingHeldBehindAResentMessageIsTimedFromItsRelease) {
    const RoundTrips gym{20, 30, 2, 26, 34, 0};
    TouchJudge::Touch touch;
    touch.peerId = Target;
    touch.SetArming(Delivery{100.0, 100.030, 1, 100.075, false});
    touch.receivedAt = 100.280;
    touch.frameTime = 100.290;
    touch.roundTrips = gym;
    touch.rttMs = 31;
    touch.stampResolutionMs = 0.05;
    auto judge = [&](double timeout) {
        TouchJudge j;
        j.SetRules({timeout, 0.100});
        j.Arm({1, Target, 99.999});
        return j.OnTouch(touch);
    };
    const TouchJudge::Verdict v = judge(2.0);
    ASSERT_TRUE(v.record);
    EXPECT_EQ(v.record->clock, Clock::Hub);
    EXPECT_NEAR(v.record->time, 0.205, 1e-9);
    EXPECT_NEAR(v.record->uncertaintyMs, 4.5 + 0.05 + 45, 1e-9)
        << "had only the colour's acknowledgement been lost, the arming waited for nothing";
    EXPECT_EQ(judge(0.21).record->failReason, Secuencia::FailReason::None)
        << "the time-out counts from when the module had it";
    touch.receivedAt = 100.160;  // 85 ms after the colour's acknowledgement, 130 ms after its own
    EXPECT_EQ(judge(2.0).record->failReason, Secuencia::FailReason::None)
        << "not a false start unless it is one on either reading";
    touch.receivedAt = 100.280;

    // The message before it is still awaited: when the module lit is not known.
    touch.SetArming(Delivery{100.0, 100.030, 1, std::nullopt, true});
    const TouchJudge::Verdict unknown = judge(2.0);
    ASSERT_TRUE(unknown.record);
    EXPECT_EQ(unknown.record->clock, Clock::Frame);
    EXPECT_LT(unknown.record->uncertaintyMs, 0) << "no bound stated";
}

TEST(TouchJudgeTest, AnticipationsCanBeTurnedOff) {
    TouchJudge judge;
    judge.SetRules({2.0, 0});
    judge.Arm({1, Target, 100});
    EXPECT_EQ(judge.OnTouch(TouchAfter(0.02)).record->failReason, Reason::None);
}

TEST(TouchJudgeTest, ATouchAndItsTimeOutInOneFrame) {
    struct Case {
        const char* name;
        double received;  // seconds after the arming
        Reason reason;
    };
    for (const Case& c : {Case{"the touch came in time", 1.9, Reason::None},
                          Case{"the touch came too late", 2.1, Reason::Timeout}}) {
        SCOPED_TRACE(c.name);
        TouchJudge judge;
        judge.SetRules({2.0, 0.100});
        judge.Arm({2, Target, 100});
        // The frame at 102.1 s: the link's poll hands over the touch before the time-out runs.
        TouchJudge::Touch touch = TouchAfter(c.received);
        touch.frameTime = 102.1;
        const TouchJudge::Verdict first = judge.OnTouch(touch);
        ASSERT_TRUE(first.record);
        EXPECT_EQ(first.record->failReason, c.reason);
        const TouchJudge::Verdict second = judge.OnTimeOut();
        EXPECT_EQ(second.kind, Kind::Ignored) << "the sequence was judged already";
        EXPECT_FALSE(second.record);
    }
}

TEST(TouchJudgeTest, NothingPending) {
    TouchJudge judge;
    EXPECT_EQ(judge.OnTouch(TouchAfter(0.5)).kind, Kind::SwitchOff);
    EXPECT_EQ(judge.OnTimeOut().kind, Kind::Ignored);
    judge.Arm({4, Target, 100});
    const TouchJudge::Verdict timedOut = judge.OnTimeOut();
    ASSERT_TRUE(timedOut.record);
    EXPECT_EQ(timedOut.record->failReason, Reason::Timeout);
    EXPECT_EQ(timedOut.record->time, -1);
    EXPECT_FALSE(timedOut.feedback) << "a time-out tells no module anything";
    EXPECT_EQ(judge.OnTouch(TouchAfter(0.5)).kind, Kind::SwitchOff);
}

TEST(TouchReportTest, TheModuleClockPayload) {
    EXPECT_FALSE(TouchReport::Decode(0)) << "today's hardware: timed by the hub";
    EXPECT_FALSE(TouchReport::Decode(0x2000)) << "bit 0 clear";
    const std::uint64_t report = TouchReport::Encode(0.4503217, 1);
    const std::uint64_t fields = (450322ull << 13) | (1u << 1) | 1u;
    EXPECT_EQ(report, fields | TouchReport::Signature(fields) << 46);
    auto timing = TouchReport::Decode(report);
    ASSERT_TRUE(timing);
    EXPECT_EQ(timing->reactionMicros, 450322u);
    EXPECT_EQ(timing->resolutionMicros, 1u);
    EXPECT_EQ(TouchReport::Decode(1 | TouchReport::Signature(1) << 46)->resolutionMicros, 1u)
        << "a resolution of 0 counts as 1";
    EXPECT_EQ(TouchReport::Decode(TouchReport::Encode(1e9, 99999))->reactionMicros,
              TouchReport::MaxReactionMicros);
    EXPECT_EQ(TouchReport::Decode(TouchReport::Encode(0.1, 99999))->resolutionMicros,
              TouchReport::MaxResolutionMicros);
    // The example of docs/link-protocol.md.
    EXPECT_EQ(TouchReport::Signature(0xDBE24003), 0x37AEu);
    EXPECT_EQ(LinkMessage::Pack(NetCode::ColorGame, TouchReport::Encode(0.450322, 1)),
              0xDEB8000DBE240036ull);
    // A phone pod's report: bit 45 says so, and is signed with the rest.
    const std::uint64_t phone = TouchReport::Encode(0.4503217, 1, true);
    EXPECT_EQ(phone & ~(TouchReport::SignatureMask << 46), fields | (1ull << 45));
    EXPECT_TRUE(TouchReport::Decode(phone)->phone);
    EXPECT_EQ(TouchReport::Decode(phone)->reactionMicros, 450322u);
    EXPECT_FALSE(TouchReport::Decode(report)->phone);
    // The payload fits the link word's 60 bits.
    EXPECT_EQ(TouchReport::Encode(1e9, 4095) >> 60, 0u);
    // Unsigned, or signed wrong: what a firmware may put there for its own ends.
    EXPECT_FALSE(TouchReport::Decode(fields)) << "the fields without their signature";
    EXPECT_FALSE(TouchReport::Decode(report ^ (1ull << 20))) << "a field changed after signing";
}

// Firmware may put anything in a touch report's payload, since a hub of the original format
// ignores it. None of it is taken for the module's own time: each such touch is timed by the hub.
TEST(TouchReportTest, WhatFirmwarePutsInAPayloadIsNeverTakenForATime) {
    std::mt19937_64 random(26);
    struct Kind {
        const char* name;
        std::function<std::uint64_t(std::uint64_t)> payload;  // of the i-th report
    };
    const std::uint64_t Sixty = (std::uint64_t{1} << 60) - 1;
    const Kind kinds[] = {
        {"random bits", [&](std::uint64_t) { return random() & Sixty; }},
        {"random odd bits", [&](std::uint64_t) { return (random() & Sixty) | 1; }},
        {"a counter", [](std::uint64_t i) { return i; }},
        {"a millisecond clock", [](std::uint64_t i) { return 86'400'000 + i * 37; }},
        {"every bit set", [](std::uint64_t) { return (std::uint64_t{1} << 60) - 1; }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        int taken = 0;
        for (std::uint64_t i = 0; i < 20'000; ++i) {
            TouchJudge::Touch touch = TouchAfter(0.3, Target, kind.payload(i));
            TouchJudge judge;
            judge.SetRules({2.0, 0.100});
            judge.Arm({3, Target, 100});
            const TouchJudge::Verdict v = judge.OnTouch(touch);
            taken += v.record && v.record->clock != Clock::Hub ? 1 : 0;
        }
        EXPECT_EQ(taken, 0);
    }
}

}  // namespace
}  // namespace Brellix
