/*
 * Drives a limiter with a hand-moved clock: the first line goes out at once, later ones within the
 * same second are only counted, and the next line written carries that count and clears it.
 */
#include "platform/log/RateLimitedLog.h"

#include <gtest/gtest.h>

namespace Brellix {
namespace {

TEST(RateLimitedLog, OneLineAPerIntervalCarryingTheCountHeldBack) {
    ManualClock clock;
    RateLimitedLog limited(clock, LogLevel::Info, 1.0);
    LogCapture log;
    int built = 0;
    const auto line = [&] {
        ++built;
        return std::string("Request de 127.0.0.1:9");
    };
    for (int i = 0; i < 1000; ++i) {  // a thousand in 0.999 s of the clock
        limited.Write(line);
        clock.Advance(0.000999);
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(built, 1) << "a held-back line is never built";
    EXPECT_EQ(limited.Suppressed(), 999);
    // The loop left the clock at 0.999 s, so this moves it to 1.009 s, past the 1 s interval.
    clock.Advance(0.01);
    limited.Write(line);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1].level, LogLevel::Info);
    EXPECT_EQ(log.Lines()[1].text, "Request de 127.0.0.1:9 (999 líneas parecidas omitidas)");
    EXPECT_EQ(limited.Suppressed(), 0);
}

}  // namespace
}  // namespace Brellix
