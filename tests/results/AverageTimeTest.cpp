#include "results/AverageTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace Brellix {
namespace {

using Reason = Secuencia::FailReason;

ResultRow Correct(float seconds) {
    return ResultRow(Secuencia(1, seconds));
}
ResultRow Failed(Reason reason, float time = -1.0f) {
    return ResultRow(Secuencia(2, time, reason));
}

struct Case {
    const char* name;
    std::vector<ResultRow> rows;
    const char* average;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class AverageTimeTest : public ::testing::TestWithParam<Case> {};

TEST_P(AverageTimeTest, AveragesCorrectRowsOnly) {
    EXPECT_EQ(AverageTime::GetAverageTime(GetParam().rows), GetParam().average);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AverageTimeTest,
    ::testing::Values(
        Case{"NoRows", {}, "-"},
        Case{"AllFailed", {Failed(Reason::Timeout), Failed(Reason::FailTouch)}, "-"},
        // 1000.5 ms: the half millisecond is dropped.
        Case{"HalfMillisecondDropped", {Correct(1.000f), Correct(1.001f)}, "00:01.000"},
        Case{"OneRow", {Correct(65.25f)}, "01:05.250"},
        // A timed-out row carrying a time counts neither in the sum nor in the count.
        Case{"FailedRowsIgnored",
             {Correct(2.0f), Failed(Reason::Timeout, 50.0f), Correct(4.0f),
              Failed(Reason::FailTouch)},
             "00:03.000"},
        Case{"MeanRoundedDown", {Correct(0.001f), Correct(0.001f), Correct(0.002f)}, "00:00.001"},
        Case{"OverAnHour", {Correct(3725.5f), Correct(3725.5f)}, "02:05.500"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AverageTime, TicksAreCutTowardZero) {
    const std::vector<ResultRow> rows = {Correct(1.000f), Correct(1.001f), Correct(1.001f)};
    // (10,000,000 + 2 * 10,010,000) / 3 = 10,006,666.67 ticks.
    EXPECT_EQ(AverageTime::Ticks(rows), 10'006'666);
    EXPECT_FALSE(AverageTime::Ticks({}).has_value());
}

TEST(ResultRow, TextsFollowTheStatus) {
    const ResultRow ok(Secuencia(7, 65.25f));
    EXPECT_EQ(ok.SequenceText(), "7");
    EXPECT_EQ(ok.StatusText(), "Correcto");
    EXPECT_EQ(ok.TimeText(), "01:05.250");
    EXPECT_EQ(ok.timeSpan(), 652'500'000);

    const ResultRow late(Secuencia(3, 9.0f, Reason::Timeout));
    EXPECT_EQ(late.StatusText(), "Tiempo fuera");
    EXPECT_EQ(late.TimeText(), "-");
    EXPECT_EQ(late.timeSpan(), 0);

    const ResultRow wrong(12, Reason::FailTouch, -1.0f);
    EXPECT_EQ(wrong.SequenceText(), "12");
    EXPECT_EQ(wrong.StatusText(), "Toque equivocado");
    EXPECT_EQ(wrong.TimeText(), "-");
}

}  // namespace
}  // namespace Brellix
