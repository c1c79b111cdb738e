#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "history/Distributions.h"
#include "history/DrillTrend.h"
#include "history/Reliability.h"
#include "history/SquadBaselines.h"
#include "results/GoNoGoSummary.h"

namespace Brellix {
namespace {

// Hopkins WG (2000), "Measures of reliability in sports medicine and science", Sports Med 30:1,
// table I: two trials of five athletes. Differences 5, -2, 6, 0, -3.
TEST(PublishedExamples, HopkinsTypicalErrorFromTwoTrials) {
    const std::vector<double> first{62, 78, 81, 55, 66}, second{67, 76, 87, 55, 63};
    auto e = TypicalError::OfTrials(first, second);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->meanDifference, 1.2, 1e-9);
    EXPECT_NEAR(e->sdDifference, 4.087, 0.0005);
    EXPECT_NEAR(e->typicalError, 2.890, 0.0005);
    // As a coefficient of variation of the grand mean, 69.
    EXPECT_NEAR(100 * e->typicalError / 69, 4.19, 0.005);
}

struct IccCase {
    const char* name;
    std::vector<std::vector<double>> table;
    double icc11, icc21, icc31;
    std::optional<double> sem;
};

class PublishedIcc : public ::testing::TestWithParam<IccCase> {};

TEST_P(PublishedIcc, ReproducesTheForms) {
    const IccCase& c = GetParam();
    auto icc = Icc::Of(c.table);
    ASSERT_TRUE(icc);
    EXPECT_NEAR(icc->icc11, c.icc11, 0.0005);
    EXPECT_NEAR(icc->icc21, c.icc21, 0.0005);
    EXPECT_NEAR(icc->icc31, c.icc31, 0.0005);
    if (c.sem) {
        EXPECT_NEAR(icc->sem(), *c.sem, 0.005);
        // MDC95 = 1.96 · √2 · SEM: 20.95 in the source.
        EXPECT_NEAR(1.96 * std::sqrt(2.0) * icc->sem(), 20.95, 0.005);
    }
    // Every interval holds its estimate.
    EXPECT_LT(icc->ci21.low, icc->icc21);
    EXPECT_GT(icc->ci21.high, icc->icc21);
    EXPECT_LT(icc->ci31.low, icc->icc31);
    EXPECT_GT(icc->ci31.high, icc->icc31);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PublishedIcc,
    ::testing::Values(
        // Weir JP (2005), "Quantifying test-retest reliability using the intraclass correlation
        // coefficient and the SEM", J Strength Cond Res 19:1, data set A (two trials of eight).
        // ICC(1,1) is 0.950: a tutorial in circulation prints 0.920.
        IccCase{"WeirSetA",
                {{146, 140},
                 {148, 152},
                 {170, 152},
                 {90, 99},
                 {157, 145},
                 {156, 153},
                 {176, 167},
                 {205, 218}},
                0.950,
                0.950,
                0.947,
                7.56},
        // Shrout PE & Fleiss JL (1979), "Intraclass correlations: uses in assessing rater
        // reliability", Psychol Bull 86:2, table 2 (six targets, four judges).
        IccCase{
            "ShroutFleiss",
            {{9, 2, 5, 8}, {6, 1, 3, 2}, {8, 4, 6, 8}, {7, 1, 2, 6}, {10, 5, 6, 9}, {6, 2, 4, 7}},
            0.166,
            0.290,
            0.715,
            std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The intervals of the Shrout & Fleiss table as McGraw & Wong's (1996) formulas give them, which
// R's psych::ICC prints for the same data: ICC(2,1) 0.019 to 0.76, ICC(3,1) 0.34 to 0.95.
TEST(PublishedExamples, ShroutFleissIntervals) {
    auto icc = Icc::Of(
        {{9, 2, 5, 8}, {6, 1, 3, 2}, {8, 4, 6, 8}, {7, 1, 2, 6}, {10, 5, 6, 9}, {6, 2, 4, 7}});
    ASSERT_TRUE(icc);
    EXPECT_NEAR(icc->ci21.low, 0.019, 0.0015);
    EXPECT_NEAR(icc->ci21.high, 0.76, 0.006);
    EXPECT_NEAR(icc->ci31.low, 0.34, 0.006);
    EXPECT_NEAR(icc->ci31.high, 0.95, 0.006);
}

TEST(PublishedExamples, KooAndLiBands) {
    EXPECT_EQ(Icc::Band(0.49), "pobre");
    EXPECT_EQ(Icc::Band(0.5), "moderada");
    EXPECT_EQ(Icc::Band(0.8), "buena");
    EXPECT_EQ(Icc::Band(0.95), "excelente");
}

// Stanislaw H & Todorov N (1999), "Calculation of signal detection theory measures", Behav Res
// Methods 31:1: 50 hits of 50 go trials, 17 false alarms of 25 no-go trials. Their example takes
// the 1/(2N) correction (H = 1 - 1/100 = 0.99, F = 0.68 untouched); ours is log-linear (Hautus
// 1995), H = 50.5 / 51, F = 17.5 / 26, which moves every rate a little.
TEST(PublishedExamples, StanislawTodorovSensitivityUnderBothCorrections) {
    GoNoGoSummary g;
    g.hits = 50;
    g.misses = 0;
    g.commissions = 17;
    g.correctRejections = 8;
    using C = GoNoGoSummary::Correction;
    EXPECT_NEAR(g.HitRate(C::HalfTrial), 0.99, 1e-12);
    EXPECT_NEAR(g.FalseAlarmRate(C::HalfTrial), 0.68, 1e-12);
    EXPECT_NEAR(g.DPrime(C::HalfTrial), 1.86, 0.005);
    EXPECT_NEAR(g.Criterion(C::HalfTrial), -1.40, 0.005);
    EXPECT_NEAR(g.DPrime(), 1.885, 0.0005);
    EXPECT_NEAR(g.Criterion(), -1.391, 0.0005);
}

TEST(SignalDetection, NeedsAGoAndANoGoLighting) {
    GoNoGoSummary onlyNoGo;
    onlyNoGo.correctRejections = 6;
    onlyNoGo.commissions = 2;
    EXPECT_EQ(onlyNoGo.NoDPrime(), "no hubo ninguna luz de ir");
    EXPECT_NE(onlyNoGo.Text().find("sin d′: no hubo ninguna luz de ir"), std::string::npos);
    GoNoGoSummary onlyGo;
    onlyGo.hits = 9;
    EXPECT_EQ(onlyGo.NoDPrime(), "no hubo ninguna luz de no ir");
    GoNoGoSummary both = onlyGo;
    both.correctRejections = 1;
    EXPECT_TRUE(both.NoDPrime().empty());
}

// Table values of Student's t and Fisher's F (any statistics textbook's appendix).
TEST(Distributions, ReproduceTableQuantiles) {
    EXPECT_NEAR(Distributions::StudentTQuantile(0.975, 10), 2.228, 0.0005);
    EXPECT_NEAR(Distributions::StudentTQuantile(0.975, 1), 12.706, 0.0005);
    EXPECT_NEAR(Distributions::StudentTQuantile(0.025, 30), -2.042, 0.0005);
    EXPECT_NEAR(Distributions::FisherFQuantile(0.975, 7, 7), 4.995, 0.0005);
    EXPECT_NEAR(Distributions::FisherFQuantile(0.975, 5, 15), 3.576, 0.0005);
    EXPECT_NEAR(Distributions::FisherFQuantile(0.95, 1, 10), 4.965, 0.0005);
}

// Sessions of one drill and settings, as their digests; `interrupted` marks those that are not
// whole measurements.
std::vector<SessionDigest> Sessions(const std::vector<double>& means,
                                    const std::vector<bool>& interrupted = {}) {
    std::vector<SessionDigest> out;
    for (std::size_t i = 0; i < means.size(); ++i) {
        SessionDigest d;
        d.summary.id = static_cast<std::int64_t>(i + 1);
        d.summary.mode = GameMode::Colores;
        d.summary.accuracy = 1;
        d.measure = means[i];
        if (i < interrupted.size() && interrupted[i])
            d.interruption = "interrumpida";
        out.push_back(d);
    }
    return out;
}

using Role = DrillTrend::Role;
using Change = Reliability::Change;

struct BaselineCase {
    const char* name;
    std::vector<double> means;
    std::vector<bool> interrupted;
    std::vector<Role> roles;
    std::vector<Change> changes;
    std::optional<double> mdc95;
    const char* lastVerdict;
    // The coach's choice per session: 1 in the baseline, 0 out; none: the proposed baseline.
    std::vector<int> choices = {};
};

class BaselineTable : public ::testing::TestWithParam<BaselineCase> {};

TEST_P(BaselineTable, JudgesEachSessionAgainstTheBaselineBeforeIt) {
    const BaselineCase& c = GetParam();
    auto sessions = Sessions(c.means, c.interrupted);
    for (std::size_t i = 0; i < c.choices.size(); ++i)
        sessions[i].baselineChoice = c.choices[i] == 1;
    auto trends = DrillTrend::Of(sessions);
    ASSERT_EQ(trends.size(), 1u);
    const DrillTrend& t = trends.front();
    EXPECT_EQ(t.chosen, !c.choices.empty());
    ASSERT_EQ(t.sessions.size(), c.roles.size());
    for (std::size_t i = 0; i < c.roles.size(); ++i) {
        SCOPED_TRACE("session " + std::to_string(i + 1));
        EXPECT_EQ(t.sessions[i].role, c.roles[i]);
        EXPECT_EQ(t.sessions[i].change, c.changes[i]);
    }
    ASSERT_EQ(t.measure.has_value(), c.mdc95.has_value());
    if (c.mdc95) {
        EXPECT_NEAR(t.measure->mdc95, *c.mdc95, 0.005);
    }
    EXPECT_EQ(t.Verdict(t.sessions.back()).substr(0, std::string(c.lastVerdict).size()),
              c.lastVerdict)
        << t.Verdict(t.sessions.back());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaselineTable,
    ::testing::Values(
        // Baseline 400, 402, 398: differences 2, -4, SD 4.243, TE 3.000, MDC95 8.32. The fourth
        // session is within it; the jump is flagged at once, not a session later.
        BaselineCase{"FourFlatThenAJump",
                     {400, 402, 398, 401, 500},
                     {},
                     {Role::Baseline, Role::Baseline, Role::Baseline, Role::Judged, Role::Judged},
                     {Change::None, Change::None, Change::None, Change::None, Change::Higher},
                     8.316,
                     "Empeora de verdad: 100 ms más lento que su línea base"},
        // Two sessions build no band: nothing is judged, one more is needed.
        BaselineCase{"TwoSessions",
                     {420, 400},
                     {},
                     {Role::Baseline, Role::Baseline},
                     {Change::None, Change::None},
                     std::nullopt,
                     "línea base"},
        // A real improvement after the baseline does not widen the band the next one is judged
        // by (differences 5, -7: SD 8.485, TE 6.000, MDC95 16.63 around 451).
        BaselineCase{"AnImprovementKeepsTheBand",
                     {450, 455, 448, 220, 460},
                     {},
                     {Role::Baseline, Role::Baseline, Role::Baseline, Role::Judged, Role::Judged},
                     {Change::None, Change::None, Change::None, Change::Lower, Change::None},
                     16.632,
                     "Sin cambio real: 9 ms más lento que su línea base"},
        // An interrupted session neither builds the baseline nor is judged.
        BaselineCase{"InterruptedIsLeftOut",
                     {400, 100, 402, 398, 300},
                     {false, true},
                     {Role::Baseline, Role::Left, Role::Baseline, Role::Baseline, Role::Judged},
                     {Change::None, Change::None, Change::None, Change::None, Change::Lower},
                     8.316,
                     "Mejora real: 100 ms más rápido que su línea base"},
        // The coach leaves two warm-up sessions out: the same band as above, the sessions
        // before it neither build it nor are judged.
        BaselineCase{"TheCoachLeavesTheFirstSessionsOut",
                     {520, 470, 400, 402, 398, 401, 500},
                     {},
                     {Role::Outside, Role::Outside, Role::Baseline, Role::Baseline, Role::Baseline,
                      Role::Judged, Role::Judged},
                     {Change::None, Change::None, Change::None, Change::None, Change::None,
                      Change::None, Change::Higher},
                     8.316,
                     "Empeora de verdad: 100 ms más lento que su línea base",
                     {0, 0, 1, 1, 1, 0, 0}},
        // A session the coach takes out of the middle of the baseline is judged by nothing.
        BaselineCase{"ASessionTakenOutOfTheMiddle",
                     {400, 480, 402, 398, 300},
                     {},
                     {Role::Baseline, Role::Outside, Role::Baseline, Role::Baseline, Role::Judged},
                     {Change::None, Change::None, Change::None, Change::None, Change::Lower},
                     8.316,
                     "Mejora real: 100 ms más rápido que su línea base",
                     {1, 0, 1, 1, 0}},
        // The coach may count an interrupted session: 400, 150, 402, differences -250, 252,
        // TE 251.0, MDC95 695.7.
        BaselineCase{"TheCoachIncludesAnInterruptedSession",
                     {400, 150, 402, 398},
                     {false, true},
                     {Role::Baseline, Role::Baseline, Role::Baseline, Role::Judged},
                     {Change::None, Change::None, Change::None, Change::None},
                     695.737,
                     "Sin cambio real: 81 ms más lento que su línea base",
                     {1, 1, 1, 0}},
        // Two chosen sessions build no band: the later ones wait for a third.
        BaselineCase{"TooFewChosen",
                     {400, 402, 398, 401},
                     {},
                     {Role::Baseline, Role::Baseline, Role::Outside, Role::Outside},
                     {Change::None, Change::None, Change::None, Change::None},
                     std::nullopt,
                     "sin juzgar: a la línea base elegida le falta 1 sesión",
                     {1, 1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Baseline, TheCoachsChoiceAddsAndRemovesSessionsInTheOrderPlayed) {
    auto sessions = Sessions({400, 402, 398, 401, 500});
    sessions[3].measure.reset();  // a session without the drill's measure
    const DrillTrend t = DrillTrend::Of(sessions).front();
    EXPECT_EQ(t.BaselineIds(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(t.BaselineWith(2, false), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(t.BaselineWith(5, true), (std::vector<std::int64_t>{1, 2, 3, 5}));
    EXPECT_EQ(t.BaselineWith(4, true), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_FALSE(t.CanJoinBaseline(t.sessions[3]));
}

// Each module's mean time per session, over the sessions: their mean and median, and what is
// missing for a module touched right in one session only.
TEST(TrendFigures, ModulesOverTheSessions) {
    auto sessions = Sessions({400, 410, 420, 430});
    const std::vector<std::vector<SessionStatistics::Module>> modules{
        {{1, 5, 4, 5, 4, 400}, {2, 5, 5, 5, 5, 500}},
        {{1, 5, 5, 5, 5, 410}},
        {{1, 5, 3, 5, 3, 460}, {3, 2, 0, 2, 0, -1}},
        {{1, 5, 5, 5, 5, 100}}};  // interrupted: left out
    for (std::size_t i = 0; i < modules.size(); ++i)
        sessions[i].modules = modules[i];
    sessions[3].interruption = "interrumpida";
    const DrillTrend t = DrillTrend::Of(sessions).front();
    EXPECT_EQ(t.ModuleLines(),
              (std::vector<std::string>{
                  "Módulo 1: media 423 ms, mediana 410 ms en 3 sesiones (12 toques)",
                  "Módulo 2: sin datos suficientes (1 sesión con toques correctos; hacen falta 2)",
                  "Módulo 3: sin datos suficientes (0 sesiones con toques correctos; hacen falta "
                  "2)"}));
}

struct SidesCase {
    const char* name;
    std::vector<double> gaps;  // each session's left minus right
    const char* text;
};

class SidesTable : public ::testing::TestWithParam<SidesCase> {};

// The mean of the sessions' differences with its t interval (t 4.303 on 2 degrees of freedom,
// 3.182 on 3).
TEST_P(SidesTable, LeftMinusRightOverTheSessions) {
    const SidesCase& c = GetParam();
    auto sessions = Sessions(std::vector<double>(c.gaps.size() + 1, 400));
    for (std::size_t i = 0; i < c.gaps.size(); ++i)
        sessions[i].sideDifferenceMs = c.gaps[i];
    sessions.back().sideDifferenceMs.reset();  // one side never touched right
    EXPECT_EQ(DrillTrend::Of(sessions).front().SidesText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SidesTable,
    ::testing::Values(
        // Mean 12, SD 1.633, SE 0.816: 12 ± 2.60.
        SidesCase{"SteadilySlowerOnTheLeft",
                  {10, 12, 14, 12},
                  "Izquierda menos derecha en 4 sesiones: media +12 ms (IC 95 %: +9 a +15 ms), "
                  "más lento a la izquierda en 4 de 4: una diferencia clara"},
        // Mean 20, SD 10, SE 5.774: 20 ± 24.84.
        SidesCase{"TooSpreadToSay",
                  {10, 20, 30},
                  "Izquierda menos derecha en 3 sesiones: media +20 ms (IC 95 %: -5 a +45 ms), "
                  "más lento a la izquierda en 3 de 3: sin diferencia clara entre lados"},
        SidesCase{"SlowerOnTheRight",
                  {-30, -31, -29},
                  "Izquierda menos derecha en 3 sesiones: media -30 ms (IC 95 %: -32 a -28 ms), "
                  "más lento a la izquierda en 0 de 3: una diferencia clara"},
        SidesCase{"OneSession",
                  {15},
                  "Izquierda menos derecha: sin datos suficientes (1 sesión con un toque "
                  "correcto a cada lado; hacen falta 2)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Baseline, SaysHowManySessionsItStillNeeds) {
    const auto sessions = Sessions({420, 400});
    const DrillTrend t = DrillTrend::Of(sessions).front();
    EXPECT_EQ(t.Missing(), 1);
    EXPECT_NE(t.BaselineText().find("en construcción: 1 sesión completa más"), std::string::npos)
        << t.BaselineText();
}

TEST(Baseline, TheCoachChoosesItsSizeAndWhetherInterruptedSessionsCount) {
    const auto sessions = Sessions({400, 402, 150, 398, 401, 300}, {false, false, true});
    TrendOptions options;
    options.baselineSessions = 4;
    DrillTrend t = DrillTrend::Of(sessions, options).front();
    // 400, 402, 398, 401 (the interrupted 150 left out): d = 2, -4, 3, SD 3.786, TE 2.677,
    // MDC95 7.42.
    EXPECT_EQ(t.sessions[2].role, Role::Left);
    EXPECT_EQ(t.sessions[4].role, Role::Baseline);
    ASSERT_TRUE(t.measure);
    EXPECT_NEAR(t.measure->mdc95, 7.420, 0.0005);
    EXPECT_EQ(t.sessions[5].change, Change::Lower);

    options.includeInterrupted = true;
    t = DrillTrend::Of(sessions, options).front();
    // Now 400, 402, 150, 398 make the baseline, and its band is wide enough to hold 300.
    EXPECT_EQ(t.sessions[2].role, Role::Baseline);
    EXPECT_EQ(t.sessions[4].role, Role::Judged);
    EXPECT_EQ(t.sessions[5].change, Change::None);
}

TEST(Baseline, SessionsOfOtherSettingsAreATrendApart) {
    auto sessions = Sessions({400, 402, 398, 300});
    sessions[3].settings.timeoutS = 1.5;  // a shorter time-out: not the same measurement
    const auto trends = DrillTrend::Of(sessions);
    ASSERT_EQ(trends.size(), 2u);
    EXPECT_EQ(DrillTrend::Label(trends, 0), "Colores 1");
    EXPECT_EQ(DrillTrend::Label(trends, 1), "Colores 2");
    EXPECT_EQ(DrillTrend::Label(std::span(trends).first(1), 0), "Colores");
    EXPECT_EQ(trends[0].sessions.size(), 3u);
    EXPECT_EQ(trends[1].sessions.size(), 1u);
    EXPECT_EQ(trends[1].sessions[0].role, Role::Baseline);
}

TEST(Squad, SmallestWorthwhileChangeAndIccOfTheBaselines) {
    // Three athletes' baselines: means 400, 450, 500, between-athlete SD 50.
    auto squad = SquadReliability::Of({{398, 402, 400}, {452, 447, 451}, {505, 497, 498}, {410}});
    ASSERT_TRUE(squad);
    EXPECT_EQ(squad->athletes, 3);  // the one-session athlete has no baseline yet
    EXPECT_NEAR(squad->betweenSd, 50, 0.01);
    EXPECT_NEAR(squad->smallestWorthwhileChange, 10, 0.002);
    ASSERT_TRUE(squad->icc);
    EXPECT_GT(squad->icc->icc21, 0.99);
}

struct SquadCase {
    const char* name;
    std::vector<std::vector<double>> baselines;
    std::vector<std::string> lines;
};

class SquadTable : public ::testing::TestWithParam<SquadCase> {};

// What the squad's figures say with one, two and three athletes with a baseline.
TEST_P(SquadTable, FiguresOrWhatTheyStillNeed) {
    SquadBaselines squad;
    squad.mode = GameMode::Colores;
    squad.reliability = SquadReliability::Of(GetParam().baselines);
    EXPECT_EQ(squad.FigureLines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SquadTable,
    ::testing::Values(
        SquadCase{"OneAthlete",
                  {{398, 402, 400}, {410}},
                  {"Cambio mínimo importante e ICC: hacen falta dos atletas con línea base en "
                   "este ejercicio y ajustes."}},
        // Means 400 and 450: SD 35.36, SWC 7.1.
        SquadCase{"TwoAthletes",
                  {{398, 402, 400}, {452, 447, 451}},
                  {"Cambio mínimo importante (0.2 × DE entre atletas, 2 líneas base): 7 ms.",
                   "Para el ICC hacen falta 3 atletas con línea base; hay 2."}},
        // ICC(2,1) 0.996 (recomputed by hand from the mean squares: MSR 7500, MSE 11.5).
        SquadCase{"ThreeAthletes",
                  {{398, 402, 400}, {452, 447, 451}, {505, 497, 498}},
                  {"Cambio mínimo importante (0.2 × DE entre atletas, 3 líneas base): 10 ms.",
                   "Fiabilidad de las líneas base, ICC(2,1) (dos vías, acuerdo absoluto, medida "
                   "única): 1.00 (IC 95 %: 0.97 a 1.00), excelente según Koo y Li (2016)."}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Brellix
