#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "results/ResultsScreenFixture.h"

namespace Brellix::Testing {
namespace {

using Fail = Secuencia::FailReason;

struct ShownRow {
    std::string sequence, status, time;
    friend bool operator==(const ShownRow&, const ShownRow&) = default;
    friend void PrintTo(const ShownRow& r, std::ostream* os) {
        *os << "{" << r.sequence << ", " << r.status << ", " << r.time << "}";
    }
};

struct GameCase {
    const char* name;
    std::vector<Secuencia> secuencias;
    float tiempo;
    std::vector<ShownRow> rows;
    std::string total;
    std::string average;
};

void PrintTo(const GameCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<ShownRow> Shown(const ScoreboardUI& ui) {
    std::vector<ShownRow> rows;
    for (const auto& item : ui.Items())
        rows.push_back({item->sequenceText->text, item->statusText->text, item->timeText->text});
    return rows;
}

class ListingTest : public ResultsScreenTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(ListingTest, ShowsRowsTotalAndAverage) {
    const GameCase& game = GetParam();
    ui.ListarItems(game.secuencias, game.tiempo);
    Step();
    EXPECT_EQ(Shown(ui), game.rows);
    EXPECT_EQ(ui.totalTimeText->text, game.total);
    EXPECT_EQ(ui.promedioTotalText->text, game.average);

    // Every row is an "Item" under the scroll view's content, in list order.
    Object& content = *ui.scrollViewContent;
    ASSERT_EQ(content.ChildCount(), game.secuencias.size());
    for (std::size_t i = 0; i < content.ChildCount(); ++i) {
        EXPECT_EQ(content.Child(i).name(), "Item");
        EXPECT_EQ(content.Child(i).GetComponent<ScoreboardItem>(), ui.Items()[i].Get());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, ListingTest,
    ::testing::Values(
        GameCase{"NoSequences", {}, 30, {}, "00:30.000", "-"},
        GameCase{"AllFailed",
                 {{1, -1, Fail::Timeout}, {2, 0.4f, Fail::FailTouch}},
                 12.5f,
                 {{"1", "Tiempo fuera", "-"}, {"2", "Toque equivocado", "-"}},
                 "00:12.500",
                 "-"},
        GameCase{"HalfMillisecondDropped",
                 {{3, 1.000f}, {4, 1.001f}},
                 2.001f,
                 {{"3", "Correcto", "00:01.000"}, {"4", "Correcto", "00:01.001"}},
                 "00:02.001",
                 "00:01.000"},
        GameCase{"MinutesAndHoursNotShown",
                 {{7, 65.25f}},
                 3725.5f,
                 {{"7", "Correcto", "01:05.250"}},
                 "02:05.500",
                 "01:05.250"},
        // A timed-out sequence carrying a time shows "-" and stays out of the average.
        GameCase{"FailedTimeIgnored",
                 {{1, 2.0f}, {2, 3.0f, Fail::Timeout}, {1, 4.0f}},
                 10,
                 {{"1", "Correcto", "00:02.000"},
                  {"2", "Tiempo fuera", "-"},
                  {"1", "Correcto", "00:04.000"}},
                 "00:10.000",
                 "00:03.000"},
        // A touch on a no-go light keeps the time it was made at, never averaged.
        GameCase{"NoGoTouchKeepsItsTime",
                 {{1, 0.5f}, {2, 0.32f, Fail::Commission}, {3, -1, Fail::Withheld}},
                 5,
                 {{"1", "Correcto", "00:00.500"},
                  {"2", "Toque en no ir", "00:00.320"},
                  {"3", "No ir respetado", "-"}},
                 "00:05.000",
                 "00:00.500"}),
    [](const auto& info) { return std::string(info.param.name); });

// A duel's rows say whose light each was, and each player has a mean of their own.
TEST_F(ResultsScreenTest, ADuelListsEachRowsPlayerAndAMeanForEach) {
    std::vector<Secuencia> rows = {{1, 0.4f}, {2, 0.6f}, {3, 0.5f}, {4, -1, Fail::Timeout}};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].player = i % 2 == 0 ? 1 : 2;
    ui.ListarItems(GameListing{GameMode::Duelo, rows, 10, {"Ana", "Luis"}});
    Step();
    EXPECT_EQ(Shown(ui), (std::vector<ShownRow>{{"1 · A", "Correcto", "00:00.400"},
                                                {"2 · B", "Correcto", "00:00.600"},
                                                {"3 · A", "Correcto", "00:00.500"},
                                                {"4 · B", "Tiempo fuera", "-"}}));
    EXPECT_EQ(ui.promedioTotalText->text, "A 00:00.450 · B 00:00.600");
    EXPECT_EQ(ui.drillSummaryText->text.rfind("A Ana: ", 0), 0u) << ui.drillSummaryText->text;
}

// A new game's list is read from its first row, wherever the last one was scrolled to.
TEST_F(ResultsScreenTest, ANewListStartsAtTheTop) {
    std::vector<Secuencia> many(40, Secuencia(1, 0.5f));
    ui.ListarItems(many, 20);
    Step();
    ScrollView& scroll = *ui.scrollViewContent->Parent()->GetComponent<ScrollView>();
    scroll.SetScrollPosition(scroll.MaxScroll());
    ASSERT_GT(scroll.scrollPosition(), 0);
    ui.ListarItems(many, 20);
    Step();
    EXPECT_EQ(scroll.scrollPosition(), 0);
}

TEST_F(ResultsScreenTest, ASecondListingReplacesTheFirst) {
    ui.ListarItems(std::vector<Secuencia>{{1, 1.0f}, {2, 2.0f}, {3, 3.0f}}, 6);
    Step();
    const std::vector<Ref<ScoreboardItem>> first = ui.Items();

    ui.ListarItems(std::vector<Secuencia>{{5, 0.5f, Fail::Timeout}}, 1);
    for (const auto& old : first)
        EXPECT_FALSE(old) << "rows of the first game are gone at once";
    Step();
    ASSERT_EQ(ui.scrollViewContent->ChildCount(), 1u);
    EXPECT_EQ(Shown(ui), (std::vector<ShownRow>{{"5", "Tiempo fuera", "-"}}));
    EXPECT_EQ(ui.totalTimeText->text, "00:01.000");
    EXPECT_EQ(ui.promedioTotalText->text, "-");
}

TEST_F(ResultsScreenTest, RowsStackInTheScrollView) {
    std::vector<Secuencia> many;
    for (int i = 0; i < 40; ++i)
        many.emplace_back(i % 4 + 1, 0.5f);
    ui.ListarItems(many, 20);
    Step();
    float previousTop = -1;
    for (const auto& item : ui.Items()) {
        const Rect rect = RectTransform::Of(item->GetObject()).WorldRect();
        EXPECT_GT(rect.y, previousTop);
        EXPECT_FLOAT_EQ(rect.height, ResultsPanel::RowHeight);
        previousTop = rect.y;
    }
    auto* scroll = ui.scrollViewContent->Parent()->GetComponent<ScrollView>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->MaxScroll(), 0) << "40 rows do not fit: the list scrolls";
}

TEST_F(ResultsScreenTest, ListingFeedsThePlot) {
    ui.ListarItems(std::vector<Secuencia>{{1, 0.8f}, {2, -1, Fail::Timeout}, {1, 0.4f}}, 5);
    const auto& series = ui.reactionPlot->Series();
    ASSERT_TRUE(series.has_value());
    ASSERT_EQ(series->Points().size(), 3u);
    EXPECT_FALSE(series->Points()[0].failed);
    EXPECT_TRUE(series->Points()[1].failed);
    EXPECT_FLOAT_EQ(series->Points()[2].y,
                    0.4f);  // the slowest correct touch, 0.8 s, sets a 1 s scale
}

TEST_F(ResultsScreenTest, EachTimeShowsItsClockAndAnticipationsAreCountedApart) {
    auto timed = [](int nro, double time, Secuencia::Clock clock, Fail reason = Fail::None) {
        Secuencia s(nro, time, reason);
        s.clock = clock;
        return s;
    };
    ui.ListarItems(
        std::vector<Secuencia>{timed(1, 0.4, Secuencia::Clock::Module),
                               timed(2, 0.6, Secuencia::Clock::Hub),
                               timed(3, 0.8, Secuencia::Clock::Frame),
                               timed(1, 0.07, Secuencia::Clock::Module, Fail::Anticipation),
                               {2, -1, Fail::Timeout}},
        5);
    Step();
    EXPECT_EQ(Shown(ui), (std::vector<ShownRow>{{"1", "Correcto", "00:00.400"},
                                                {"2", "Correcto", "00:00.600"},
                                                {"3", "Correcto", "00:00.800"},
                                                {"1", "Anticipación", "00:00.070"},
                                                {"2", "Tiempo fuera", "-"}}));
    std::vector<std::string> marks;
    for (const auto& item : ui.Items())
        marks.push_back(item->clockText->text);
    EXPECT_EQ(marks, (std::vector<std::string>{"M", "C", "F", "M", ""}));
    EXPECT_EQ(ui.promedioTotalText->text, "00:00.600") << "the anticipation is not averaged";
    EXPECT_EQ(ui.countsText->text,
              "Correctos 3 · Tiempo fuera 1 · Toque equivocado 0 · Anticipaciones 1 · "
              "Desconexiones 0");

    const auto& points = ui.reactionPlot->Series()->Points();
    EXPECT_EQ(points[0].clockMark, "M");
    EXPECT_EQ(points[1].clockMark, "C");
    EXPECT_TRUE(points[3].anticipation);
    EXPECT_TRUE(points[3].failed) << "off the curve";
    EXPECT_FLOAT_EQ(points[3].y, 0.07f) << "at its own time";
    EXPECT_FALSE(points[4].anticipation);
    int anticipationMarks = 0;
    for (std::size_t i = 0; i < ui.reactionPlot->GetObject().ChildCount(); ++i) {
        const std::string& name = ui.reactionPlot->GetObject().Child(i).name();
        anticipationMarks += name == ReactionTimePlot::AnticipationName;
    }
    EXPECT_EQ(anticipationMarks, 1);
}

TEST_F(ResultsScreenTest, AverageSkipsRowsThatAreGone) {
    ui.ListarItems(std::vector<Secuencia>{{1, 1.0f}, {2, 3.0f}}, 4);
    std::vector<Ref<ScoreboardItem>> rows = ui.Items();
    rows[1]->GetObject().Destroy();
    EXPECT_EQ(ScoreboardUI::GetAverageTime(rows), "00:01.000");
}

}  // namespace
}  // namespace Brellix::Testing
