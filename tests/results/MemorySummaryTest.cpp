#include "results/MemorySummary.h"

#include <gtest/gtest.h>

#include <vector>

namespace Brellix {
namespace {

using Reason = Secuencia::FailReason;
using Ending = MemorySummary::Ending;

ResultRow Step(int round, int length, int position, int module, double time,
               Reason reason = Reason::None) {
    Secuencia s(module, time, reason);
    s.round = round;
    s.length = length;
    s.position = position;
    return ResultRow(s);
}

// Worked by hand: round 1 (3 long) won; round 2 (4) lost at position 2 to a wrong module; round 3
// (4) lost at 3 to a time-out; round 4 (4) ended by a dropout at 2; round 5 (4) won; round 6 (5)
// lost at 1 to a false start (its time kept, not averaged); round 7 (5) cut short after two steps.
// Right steps: 0.40 0.50 0.60 | 0.30 | 0.45 0.35 | 0.50 | 0.30 0.40 0.50 0.60 | | 0.55 0.45,
// 13 of them summing to 5.90 s: a mean of 0.453846 s.
const std::vector<ResultRow> Rows = {
    Step(1, 3, 1, 2, 0.40),
    Step(1, 3, 2, 1, 0.50),
    Step(1, 3, 3, 4, 0.60),
    Step(2, 4, 1, 3, 0.30),
    Step(2, 4, 2, 1, -1, Reason::FailTouch),
    Step(3, 4, 1, 1, 0.45),
    Step(3, 4, 2, 4, 0.35),
    Step(3, 4, 3, 2, -1, Reason::Timeout),
    Step(4, 4, 1, 4, 0.50),
    Step(4, 4, 2, 3, -1, Reason::Disconnected),
    Step(5, 4, 1, 1, 0.30),
    Step(5, 4, 2, 2, 0.40),
    Step(5, 4, 3, 3, 0.50),
    Step(5, 4, 4, 1, 0.60),
    Step(6, 5, 1, 2, 0.06, Reason::Anticipation),
    Step(7, 5, 1, 3, 0.55),
    Step(7, 5, 2, 4, 0.45),
};

TEST(MemorySummaryTest, RoundsEndingsLongestErrorsAndMeanOfHandWorkedRounds) {
    const MemorySummary s = MemorySummary::Of(Rows);
    ASSERT_EQ(s.rounds.size(), 7u);
    struct Want {
        int length;
        std::size_t steps;
        Ending ending;
        int errorPosition;
        const char* text;
    };
    const std::vector<Want> want = {
        {3, 3, Ending::Won, 0, "Completa"},
        {4, 2, Ending::Lost, 2, "Error en la posición 2"},
        {4, 3, Ending::Lost, 3, "Error en la posición 3"},
        {4, 2, Ending::Dropped, 0, "Módulo desconectado"},
        {4, 4, Ending::Won, 0, "Completa"},
        {5, 1, Ending::Lost, 1, "Error en la posición 1"},
        {5, 2, Ending::CutShort, 0, "Sin terminar"},
    };
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("round " + std::to_string(i + 1));
        const MemorySummary::Round& r = s.rounds[i];
        EXPECT_EQ(r.round, static_cast<int>(i) + 1);
        EXPECT_EQ(r.length, want[i].length);
        EXPECT_EQ(r.steps.size(), want[i].steps);
        EXPECT_EQ(r.ending, want[i].ending);
        EXPECT_EQ(r.errorPosition, want[i].errorPosition);
        EXPECT_EQ(MemorySummary::EndingText(r), want[i].text);
    }
    EXPECT_EQ(s.Longest(), 4);
    EXPECT_EQ(s.ErrorsByPosition(), (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_NEAR(s.MeanInterval(), 5.90 / 13, 1e-9);
    EXPECT_EQ(s.Text(),
              "Serie más larga repetida: 4 módulos · Tiempo medio por toque: 00:00.454 · Fallos en "
              "el paso 1 (1 vez), paso 2 (1 vez), paso 3 (1 vez)");
}

TEST(MemorySummaryTest, AGameWithoutAWonRoundOrAnError) {
    const std::vector<ResultRow> lostOnly = {Step(1, 3, 1, 2, -1, Reason::Timeout)};
    EXPECT_EQ(MemorySummary::Of(lostOnly).Text(),
              "Ninguna serie repetida entera · Tiempo medio por toque: sin toques "
              "correctos · Fallos en el paso 1 (1 vez)");
    const std::vector<ResultRow> clean = {Step(1, 3, 1, 2, 0.5), Step(1, 3, 2, 3, 0.7),
                                          Step(1, 3, 3, 1, 0.6)};
    EXPECT_EQ(MemorySummary::Of(clean).Text(),
              "Serie más larga repetida: 3 módulos · Tiempo medio por toque: "
              "00:00.600 · Sin fallos");
}

// Rows of no sequence position (an all-out set's, a single target's) make no memory round.
TEST(MemorySummaryTest, RowsWithoutPositionsMakeNoRound) {
    Secuencia set(1, 0.4);
    set.round = 1;
    EXPECT_TRUE(MemorySummary::Of(std::vector<ResultRow>{ResultRow(set)}).rounds.empty());
    const std::vector<ResultRow> plain = {ResultRow(Secuencia(2, 0.5))};
    EXPECT_TRUE(MemorySummary::Of(plain).rounds.empty());
}

}  // namespace
}  // namespace Brellix
