#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "history/DrillTrend.h"
#include "history/Reliability.h"
#include "history/SessionStatistics.h"

namespace Brellix {
namespace {

using FR = Secuencia::FailReason;

// Session means worked by hand (docs/history.md shows the working of the last two).
struct ReliabilityCase {
    const char* name;
    std::vector<double> means;
    std::optional<double> sem, mdc95;
};

class ReliabilityTable : public ::testing::TestWithParam<ReliabilityCase> {};

TEST_P(ReliabilityTable, MatchesTheHandWorkedValues) {
    const ReliabilityCase& c = GetParam();
    auto r = Reliability::Of(c.means);
    ASSERT_EQ(r.has_value(), c.sem.has_value());
    if (!r)
        return;
    EXPECT_NEAR(r->sem, *c.sem, 0.005);
    EXPECT_NEAR(r->mdc95, *c.mdc95, 0.005);
    EXPECT_EQ(r->baseline, c.means.front());
    EXPECT_EQ(r->sessions, static_cast<int>(c.means.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReliabilityTable,
    ::testing::Values(
        // One session gives nothing to compare.
        ReliabilityCase{"OneSession", {412}, std::nullopt, std::nullopt},
        // Identical sessions: no noise, so any change is real.
        ReliabilityCase{"Identical", {400, 400, 400}, 0.0, 0.0},
        // Two sessions 20 ms apart: SEM = 20 / sqrt 2, MDC95 = 1.96 * 20.
        ReliabilityCase{"TwoSessions", {420, 400}, 14.142, 39.2},
        // One outlier (400): differences 10, -5, 95, -98; squares sum 18754; / (2 * 4) = 2344.25.
        ReliabilityCase{"OneOutlier", {300, 310, 305, 400, 302}, 48.417, 134.206}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReliabilityBand, OnlyAChangeLeavingTheBandIsReal) {
    auto r = Reliability::Of(std::vector<double>{420, 400});  // baseline 420, MDC95 39.2
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->IsRealChange(381));
    EXPECT_TRUE(r->IsRealChange(380.7));
    EXPECT_TRUE(r->IsRealChange(459.3));
    auto flat = Reliability::Of(std::vector<double>{400, 400});
    EXPECT_FALSE(flat->IsRealChange(400));
    EXPECT_TRUE(flat->IsRealChange(401));
}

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

SessionSummary Summary(GameMode mode, double meanMs, bool ended = true) {
    SessionSummary s;
    s.mode = mode;
    s.meanMs = meanMs;
    s.accuracy = 0.9;
    s.endedAt = ended ? "2026-01-01T00:00:00.000Z" : "";
    return s;
}

TEST(DrillTrend, GroupsByDrillAndLeavesInterruptedSessionsOutOfTheBand) {
    const std::vector<SessionSummary> sessions = {
        Summary(GameMode::Colores, 420), Summary(GameMode::Letras, 600),
        Summary(GameMode::Colores, 10, false), Summary(GameMode::Colores, 400)};
    auto trends = DrillTrend::Of(sessions);
    ASSERT_EQ(trends.size(), 2u);
    EXPECT_EQ(trends[0].mode, GameMode::Colores);
    EXPECT_EQ(trends[0].sessions.size(), 3u);
    ASSERT_TRUE(trends[0].time);
    EXPECT_NEAR(trends[0].time->mdc95, 39.2, 1e-9);  // from 420 and 400 only
    EXPECT_EQ(trends[1].mode, GameMode::Letras);
    EXPECT_FALSE(trends[1].time);
}

}  // namespace
}  // namespace Brellix
