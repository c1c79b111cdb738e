/*
 * Checks the conversion between the game's Secuencia, in seconds, and the stored TrialRecord, in
 * milliseconds, including which outcomes keep a time and how an unknown one is marked.
 */
#include <gtest/gtest.h>

#include "history/TrialRecord.h"

namespace Brellix {
namespace {

using FR = Secuencia::FailReason;

Secuencia Timed(FR status, double seconds) {
    // Each timing field gets a different value, so a mix-up between two of them shows.
    Secuencia s(3, seconds, status);
    s.clock = Secuencia::Clock::Module;
    s.frameTime = 0.4171;
    s.hubTime = 0.4102;
    s.rttMs = 12.5;
    s.uncertaintyMs = 0.25;
    return s;
}

// What the game records becomes a stored trial in milliseconds, and comes back the same.
TEST(TrialRecord, KeepsTheTimeAndItsProvenanceBothWays) {
    const TrialRecord t = TrialRecord::From(Timed(FR::None, 0.4083));
    EXPECT_EQ(t.module, 3);
    EXPECT_DOUBLE_EQ(t.timeMs, 408.3);
    EXPECT_EQ(t.clock, Secuencia::Clock::Module);
    EXPECT_DOUBLE_EQ(t.frameTimeMs, 417.1);
    EXPECT_DOUBLE_EQ(t.hubTimeMs, 410.2);
    // These two are in milliseconds on both sides and are copied unscaled, so exact equality
    // holds.
    EXPECT_EQ(t.rttMs, 12.5);
    EXPECT_EQ(t.uncertaintyMs, 0.25);
    const Secuencia back = t.AsSecuencia();
    EXPECT_EQ(back.nro, 3);
    EXPECT_DOUBLE_EQ(back.time, 0.4083);
    EXPECT_DOUBLE_EQ(back.hubTime, 0.4102);
    EXPECT_EQ(back.failReason, FR::None);
}

TEST(TrialRecord, AFalseStartKeepsItsTimeAndOtherFailuresNone) {
    EXPECT_DOUBLE_EQ(TrialRecord::From(Timed(FR::Anticipation, 0.061)).timeMs, 61);
    for (FR status : {FR::Timeout, FR::FailTouch, FR::Disconnected, FR::Replaced}) {
        const TrialRecord t = TrialRecord::From(Timed(status, 5.0));
        // The input carries 5.0 s, so the conversion must drop it: -1 and not 5000.
        EXPECT_EQ(t.timeMs, -1) << static_cast<int>(status);
        EXPECT_EQ(t.AsSecuencia().time, -1);
    }
    Secuencia unknown(1, 0.3);  // timed by frames, nothing else known
    const TrialRecord t = TrialRecord::From(unknown);
    EXPECT_EQ(t.frameTimeMs, -1);
    EXPECT_EQ(t.hubTimeMs, -1);
    // The unknown mark must skip the scaling, or -1 would come back as -0.001.
    EXPECT_EQ(t.AsSecuencia().frameTime, -1);
}

}  // namespace
}  // namespace Brellix
