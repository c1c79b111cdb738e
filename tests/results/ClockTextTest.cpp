#include "results/ClockText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Brellix {
namespace {

struct Case {
    float seconds;
    const char* text;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.seconds << " s";
}

class ClockTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(ClockTextTest, ShowsMinutesSecondsMilliseconds) {
    EXPECT_EQ(ClockText::FromSeconds(GetParam().seconds), GetParam().text)
        << "seconds " << GetParam().seconds;
}

INSTANTIATE_TEST_SUITE_P(Times, ClockTextTest,
                         ::testing::Values(Case{0.0f, "00:00.000"}, Case{65.25f, "01:05.250"},
                                           Case{83.25f, "01:23.250"},
                                           // Whole hours are not shown.
                                           Case{3725.5f, "02:05.500"}, Case{3725.0f, "02:05.000"},
                                           Case{3600.0f, "00:00.000"}, Case{3599.999f, "59:59.999"},
                                           Case{1.0f, "00:01.000"}, Case{1.001f, "00:01.001"},
                                           // Exact half milliseconds round away from zero.
                                           Case{0.0625f, "00:00.063"}, Case{0.1875f, "00:00.188"},
                                           // 17.6115f is 17611.4998 ms exactly, but 17611.5 ms once
                                           // multiplied in single precision, so it shows as .612.
                                           Case{17.6115f, "00:17.612"},
                                           // A negative duration shows its magnitude.
                                           Case{-1.5f, "00:01.500"}, Case{-0.0625f, "00:00.063"}));

TEST(ClockText, DurationIsWholeMillisecondsInTicks) {
    EXPECT_EQ(ClockText::ToDuration(65.25f), 652'500'000);
    EXPECT_EQ(ClockText::ToDuration(1.001f), 10'010'000);
    EXPECT_EQ(ClockText::ToDuration(0.0625f), 630'000);
    EXPECT_EQ(ClockText::ToDuration(-0.0625f), -630'000);
    EXPECT_EQ(ClockText::ToDuration(17.6115f), 176'120'000);
}

TEST(ClockText, ValuesWithoutADurationStayInRange) {
    EXPECT_EQ(ClockText::ToDuration(std::nanf("")), 0);
    const std::int64_t top = ClockText::ToDuration(std::numeric_limits<float>::infinity());
    const std::int64_t bottom = ClockText::ToDuration(-std::numeric_limits<float>::max());
    EXPECT_GT(top, 0);
    EXPECT_EQ(top % ClockText::TicksPerMillisecond, 0);
    EXPECT_EQ(bottom, -top);
    EXPECT_EQ(ClockText::Format(top).size(), 9u);
    EXPECT_EQ(ClockText::Format(std::numeric_limits<std::int64_t>::min()).size(), 9u);
}

TEST(ClockText, FormatCutsToMilliseconds) {
    EXPECT_EQ(ClockText::Format(10'009'999), "00:01.000");
    EXPECT_EQ(ClockText::Format(10'010'000), "00:01.001");
}

}  // namespace
}  // namespace Brellix
