#include <gtest/gtest.h>

#include <vector>

#include "scripted/PlayTiming.h"

namespace Brellix {
namespace {

// A virtual module's confirmed touch `reaction` seconds after its lighting.
TouchRecord Confirmed(int module, double reaction, int verdict = 1) {
    TouchRecord t;
    t.module = t.target = module;
    t.litAt = 10.0;
    t.touchedAt = 10.0 + reaction;
    t.verdict = verdict;
    return t;
}

Secuencia Timed(int number, double time) {
    Secuencia s(number, time);
    s.clock = Secuencia::Clock::Module;
    return s;
}

// Virtual modules 0 and 1 were paired as numbers 2 and 1; number 3 is a phone, which has no
// virtual touch of its own. The virtual modules' touches are listed as they came, not in the
// order of the records.
TEST(PlayTimingTest, EachRecordMeetsTheTouchOfItsOwnModule) {
    const std::vector<Secuencia> records = {
        Timed(2, 0.300), Timed(3, 0.250),
        Timed(1, 0.200), Secuencia(2, -1, Secuencia::FailReason::FailTouch),
        Timed(1, 0.210), Timed(2, 0.320)};
    const std::vector<TouchRecord> touches = {Confirmed(1, 0.200), Confirmed(0, 0.300),
                                              Confirmed(1, 0.210), Confirmed(0, 0.999, 0),
                                              Confirmed(0, 0.320)};
    const std::vector<int> numbers = {2, 1};
    PlayTiming timing(records, touches, numbers);
    ASSERT_EQ(timing.Module().Count(), 4u) << "the phone's record is left out";
    EXPECT_NEAR(timing.Module().Min(), 0.0, 1e-9);
    EXPECT_NEAR(timing.Module().Max(), 0.0, 1e-9);
}

}  // namespace
}  // namespace Brellix
