#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "history/SessionStatistics.h"

namespace Brellix {
namespace {

using FR = Secuencia::FailReason;

TrialRecord Trial(int module, double x, FR status, double ms, double atSeconds) {
    TrialRecord t;
    t.module = module;
    t.tileX = x;
    t.status = status;
    t.timeMs = ms;
    t.elapsedSeconds = atSeconds;
    return t;
}

struct FatigueCase {
    const char* name;
    std::vector<TrialRecord> trials;
    std::optional<double> slope, intercept;
};

class FatigueTable : public ::testing::TestWithParam<FatigueCase> {};

TEST_P(FatigueTable, MatchesTheHandWorkedLine) {
    const FatigueCase& c = GetParam();
    auto f = SessionStatistics::FatigueOf(c.trials);
    ASSERT_EQ(f.has_value(), c.slope.has_value());
    if (!f)
        return;
    EXPECT_NEAR(f->slopeMsPerMinute, *c.slope, 1e-9);
    EXPECT_NEAR(f->interceptMs, *c.intercept, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FatigueTable,
    ::testing::Values(
        FatigueCase{"OneCorrectTrial",
                    {Trial(1, 0, FR::None, 400, 0), Trial(1, 0, FR::Timeout, -1, 60)},
                    std::nullopt,
                    std::nullopt},
        // 10 ms slower every minute; the time-out in between is not a time.
        FatigueCase{"SteadySlowing",
                    {Trial(1, 0, FR::None, 400, 0), Trial(1, 0, FR::Timeout, -1, 30),
                     Trial(1, 0, FR::None, 410, 60), Trial(1, 0, FR::None, 420, 120)},
                    10.0,
                    400.0},
        FatigueCase{"Identical",
                    {Trial(1, 0, FR::None, 400, 0), Trial(1, 0, FR::None, 400, 60),
                     Trial(1, 0, FR::None, 400, 120)},
                    0.0,
                    400.0},
        // Minutes 0..3 at 400, 400, 400, 480: sum dx*dy = 120, sum dx^2 = 5, mean (1.5, 420).
        FatigueCase{"OneOutlier",
                    {Trial(1, 0, FR::None, 400, 0), Trial(1, 0, FR::None, 400, 60),
                     Trial(1, 0, FR::None, 400, 120), Trial(1, 0, FR::None, 480, 180)},
                    24.0,
                    384.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Tiles at x = 100, 620 and 360: the middle is 360, so module 3 counts for neither side.
const std::vector<TilePlace> Layout = {{1, 100, 300}, {2, 620, 300}, {3, 360, 900}};

TEST(Asymmetry, ComparesTheMeansLeftAndRightOfTheBoardsMiddle) {
    const std::vector<TrialRecord> trials = {
        Trial(1, 100, FR::None, 400, 1), Trial(1, 100, FR::None, 420, 2),
        Trial(2, 620, FR::None, 380, 3), Trial(2, 620, FR::FailTouch, -1, 4),
        Trial(3, 360, FR::None, 900, 5)};
    auto a = SessionStatistics::AsymmetryOf(trials, Layout);
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->leftMs, 410);
    EXPECT_DOUBLE_EQ(a->rightMs, 380);
    EXPECT_DOUBLE_EQ(a->differenceMs, 30);
    EXPECT_NEAR(a->percent, 7.5949, 1e-4);  // 30 / 395 * 100
    EXPECT_EQ(a->left, 2);
    EXPECT_EQ(a->right, 1);
}

TEST(Asymmetry, NeedsACorrectTrialOnEachSide) {
    const std::vector<TrialRecord> leftOnly = {Trial(1, 100, FR::None, 400, 1),
                                               Trial(2, 620, FR::Timeout, -1, 2)};
    EXPECT_FALSE(SessionStatistics::AsymmetryOf(leftOnly, Layout));
    // Without a layout the trials' own tiles give the middle.
    const std::vector<TrialRecord> both = {Trial(1, 100, FR::None, 400, 1),
                                           Trial(2, 300, FR::None, 500, 2)};
    auto a = SessionStatistics::AsymmetryOf(both, {});
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->differenceMs, -100);
}

TEST(PerModule, CountsAndAveragesEachTargetModule) {
    const std::vector<TrialRecord> trials = {
        Trial(2, 0, FR::None, 300, 1), Trial(1, 0, FR::None, 500, 2),
        Trial(2, 0, FR::Timeout, -1, 3), Trial(2, 0, FR::None, 400, 4),
        Trial(2, 0, FR::Replaced, -1, 5)};
    auto modules = SessionStatistics::PerModule(trials);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0].module, 1);
    EXPECT_EQ(modules[0].trials, 1);
    EXPECT_DOUBLE_EQ(modules[0].meanMs, 500);
    EXPECT_EQ(modules[1].module, 2);
    EXPECT_EQ(modules[1].trials, 4);
    EXPECT_EQ(modules[1].correct, 2);
    EXPECT_EQ(modules[1].judged, 3);  // the replaced lighting is not the athlete's
    EXPECT_DOUBLE_EQ(modules[1].meanMs, 350);
    EXPECT_DOUBLE_EQ(modules[1].accuracy, 2.0 / 3);
}

// A session's counts, by the summary and by its one module: a no-go lighting let pass is right
// though it has no time; a touch on it is not.
struct CountCase {
    const char* name;
    std::vector<FR> statuses;  // each correct touch takes 400 ms, then 600 ms, ...
    int correct, judged;
    double meanMs;
};

class CountTable : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountTable, RightOutcomesOverTheAthletesOwn) {
    const CountCase& c = GetParam();
    std::vector<TrialRecord> trials;
    double next = 400;
    for (FR status : c.statuses) {
        trials.push_back(Trial(1, 0, status, status == FR::None ? next : -1, 0));
        if (status == FR::None)
            next += 200;
    }
    const SessionSummary s = SessionStatistics::Summary({}, trials);
    EXPECT_EQ(s.trials, static_cast<int>(c.statuses.size()));
    EXPECT_EQ(s.correct, c.correct);
    EXPECT_EQ(s.judged, c.judged);
    EXPECT_DOUBLE_EQ(s.meanMs, c.meanMs);
    EXPECT_DOUBLE_EQ(s.accuracy, static_cast<double>(c.correct) / c.judged);
    const auto modules = SessionStatistics::PerModule(trials);
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0].correct, c.correct);
    EXPECT_EQ(modules[0].judged, c.judged);
    EXPECT_DOUBLE_EQ(modules[0].meanMs, c.meanMs);
    EXPECT_DOUBLE_EQ(modules[0].accuracy, s.accuracy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountTable,
    ::testing::Values(
        CountCase{
            "GoAndNoGoBothRight", {FR::None, FR::Withheld, FR::None, FR::Withheld}, 4, 4, 500},
        // Neither the touch on a no-go lighting nor the miss is right.
        CountCase{
            "CommissionAndMiss", {FR::Withheld, FR::Commission, FR::None, FR::Timeout}, 2, 4, 400},
        CountCase{"OnlyNoGoLetPass", {FR::Withheld, FR::Withheld, FR::Disconnected}, 2, 2, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Twelve correct touches a minute apart, 400 ms + 10 ms a minute, 5 ms above and below the line
// in turn: slope 9.790, residual SD 1.87, slope SE 0.4532, t(0.975, 10) = 2.228, so the interval
// is 8.780 to 10.800 ms per minute.
TEST(Fatigue, ASlopeWithItsIntervalAndAVerdictOnlyWhenItExcludesZero) {
    std::vector<TrialRecord> slowing, flat;
    for (int m = 0; m < 12; ++m) {
        const double noise = m % 2 ? -5 : 5;
        slowing.push_back(Trial(1, 0, FR::None, 400 + 10 * m + noise, m * 60));
        flat.push_back(Trial(1, 0, FR::None, 400 + 4 * noise, m * 60));
    }
    auto f = SessionStatistics::FatigueOf(slowing);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->slopeMsPerMinute, 9.790, 0.0005);
    EXPECT_NEAR(f->lowMsPerMinute, 8.780, 0.0005);
    EXPECT_NEAR(f->highMsPerMinute, 10.800, 0.0005);
    EXPECT_TRUE(f->Clear());
    EXPECT_EQ(f->Text(), "+9.8 ms por minuto (IC 95 %: +8.8 a +10.8): más lento al final");

    auto none = SessionStatistics::FatigueOf(flat);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->Clear());
    EXPECT_TRUE(none->Text().starts_with("sin tendencia clara")) << none->Text();

    // A perfect line of five touches is still too short to tell.
    slowing.resize(5);
    auto few = SessionStatistics::FatigueOf(slowing);
    ASSERT_TRUE(few);
    EXPECT_FALSE(few->Clear());
    // Nor is a slope from them given: a figure without a bound.
    EXPECT_EQ(few->Text(), "sin tendencia clara: hacen falta 10 toques correctos y hay 5");
}

TEST(Median, OfTheCorrectTouchesBesideTheMean) {
    const std::vector<TrialRecord> trials = {
        Trial(1, 0, FR::None, 300, 1), Trial(1, 0, FR::None, 900, 2),
        Trial(1, 0, FR::Timeout, -1, 3), Trial(1, 0, FR::None, 400, 4),
        Trial(1, 0, FR::None, 350, 5)};
    EXPECT_DOUBLE_EQ(SessionStatistics::MedianOf(trials), 375);
    EXPECT_DOUBLE_EQ(SessionStatistics::Summary({}, trials).meanMs, 487.5);
    EXPECT_DOUBLE_EQ(SessionStatistics::MedianOf({}), -1);
}

}  // namespace
}  // namespace Brellix
