#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "results/ClockText.h"
#include "results/ReactionTimePlot.h"
#include "results/ReactionTimeSeries.h"

namespace Brellix::Testing {
namespace {

using Fail = Secuencia::FailReason;
constexpr std::int64_t Ms = ClockText::TicksPerMillisecond;

TEST(ReactionTimeSeries, ScaleRoundsUpToOneTwoOrFive) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {
        {0, 1000 * Ms},           {1, 1},
        {1 * Ms, 1 * Ms},         {301 * Ms, 500 * Ms},
        {500 * Ms, 500 * Ms},     {501 * Ms, 1000 * Ms},
        {1001 * Ms, 2000 * Ms},   {2500 * Ms, 5000 * Ms},
        {65250 * Ms, 100000 * Ms}};
    for (const auto& [slowest, scale] : cases)
        EXPECT_EQ(ReactionTimeSeries::NiceCeiling(slowest), scale) << slowest;
}

TEST(ReactionTimeSeries, PointsFollowTheRowsInOrder) {
    const std::vector<ResultRow> rows = {
        ResultRow(Secuencia(1, 0.5f)), ResultRow(Secuencia(2, 9.0f, Fail::Timeout)),
        ResultRow(Secuencia(3, 1.5f)), ResultRow(Secuencia(1, 0.25f, Fail::FailTouch))};
    const ReactionTimeSeries series(rows);
    EXPECT_EQ(series.ScaleTicks(), 2000 * Ms) << "failed times do not stretch the scale";
    ASSERT_EQ(series.Points().size(), 4u);
    const float xs[] = {0.125f, 0.375f, 0.625f, 0.875f};
    const float ys[] = {0.25f, 1.0f, 0.75f, 1.0f};
    const bool failed[] = {false, true, false, true};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(series.Points()[i].x, xs[i]) << i;
        EXPECT_FLOAT_EQ(series.Points()[i].y, ys[i]) << i;
        EXPECT_EQ(series.Points()[i].failed, failed[i]) << i;
    }
    ASSERT_TRUE(series.AverageY().has_value());
    EXPECT_FLOAT_EQ(*series.AverageY(), 0.5f);  // mean of 0.5 s and 1.5 s on a 2 s scale
}

TEST(ReactionTimeSeries, NoCorrectTouchHasNoAverage) {
    EXPECT_FALSE(ReactionTimeSeries({}).AverageY().has_value());
    const std::vector<ResultRow> failed = {ResultRow(Secuencia(1, -1, Fail::Timeout))};
    const ReactionTimeSeries series(failed);
    EXPECT_FALSE(series.AverageY().has_value());
    EXPECT_EQ(series.ScaleTicks(), 1000 * Ms);
    ASSERT_EQ(series.Points().size(), 1u);
    EXPECT_FLOAT_EQ(series.Points()[0].x, 0.5f);
}

class ReactionTimePlotTest : public EngineTest {
  protected:
    Object& object = scene().CreateRoot("Grafico");
    ReactionTimePlot& plot = object.AddComponent<ReactionTimePlot>();

    ReactionTimePlotTest() {
        object.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{400, 248});
        plot.labelSize = 24;  // leaves 200 pixels of height for the curve
        plot.pointSize = 10;
    }
    std::vector<Object*> Parts(std::string_view name) const {
        std::vector<Object*> parts;
        for (const auto& child : object.Children())
            if (child->name() == name && !child->IsDestroyed())
                parts.push_back(child.get());
        return parts;
    }
    static Vector2 Centre(const Object* part) {
        const auto* rect = part->GetComponent<RectTransform>();
        return rect->localPosition + rect->size * 0.5f;
    }
};

TEST_F(ReactionTimePlotTest, DrawsPointsFailuresStepsAndScale) {
    const std::vector<ResultRow> rows = {
        ResultRow(Secuencia(1, 0.5f)), ResultRow(Secuencia(2, 1.0f)),
        ResultRow(Secuencia(3, -1, Fail::Timeout)), ResultRow(Secuencia(1, 0.25f))};
    plot.SetData(rows);

    const auto points = Parts(ReactionTimePlot::PointName);
    ASSERT_EQ(points.size(), 3u);
    // x at the middle of each sequence's share of the width, y down from the top of the curve.
    EXPECT_EQ(Centre(points[0]), (Vector2{50, 24 + 100}));
    EXPECT_EQ(Centre(points[1]), (Vector2{150, 24}));
    EXPECT_EQ(Centre(points[2]), (Vector2{350, 24 + 150}));
    EXPECT_EQ(points[0]->GetComponent<Image>()->color, plot.pointColor);

    const auto fails = Parts(ReactionTimePlot::FailName);
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(Centre(fails[0]), (Vector2{250, 24}));
    // Too small for its "×" at this size: a square in the fails' colour.
    ASSERT_NE(fails[0]->GetComponent<Image>(), nullptr);
    EXPECT_EQ(fails[0]->GetComponent<Image>()->color, plot.failColor);
    EXPECT_EQ(fails[0]->GetComponent<Text>(), nullptr);

    // Only the first two points are joined: the failed sequence breaks the curve.
    EXPECT_EQ(Parts(ReactionTimePlot::StepName).size(), 2u);
    EXPECT_EQ(Parts(ReactionTimePlot::TopLabelName)[0]->GetComponent<Text>()->text, "00:01.000");
    EXPECT_EQ(Parts(ReactionTimePlot::BottomLabelName)[0]->GetComponent<Text>()->text, "00:00.000");
    const auto average = Parts(ReactionTimePlot::AverageName);
    ASSERT_EQ(average.size(), 1u);
    EXPECT_NEAR(Centre(average[0]).y, 24 + 200 * (1 - 1.75f / 3), 1e-3);  // mean of 1.75 s / 3
}

// Forty sequences in a narrow plot: every mark keeps to its own column, and a dropout is drawn
// apart from the athlete's fails.
TEST_F(ReactionTimePlotTest, ManySequencesNeverOverlapAndADropoutIsNoFail) {
    RectTransform::Of(object).size = {120, 248};
    plot.pointSize = 25;  // and at most 3 wide here: squares, no letters
    std::vector<ResultRow> rows;
    for (int i = 0; i < 40; ++i) {
        const Fail reason = i % 10 == 3   ? Fail::Disconnected
                            : i % 10 == 6 ? Fail::Timeout
                            : i % 10 == 8 ? Fail::Anticipation
                                          : Fail::None;
        rows.emplace_back(
            Secuencia(1 + i % 4, reason == Fail::Timeout ? -1 : 0.3 + 0.01 * i, reason));
    }
    plot.SetData(rows);
    std::vector<Rect> marks;
    for (const char* name : {ReactionTimePlot::PointName, ReactionTimePlot::FailName,
                             ReactionTimePlot::AnticipationName, ReactionTimePlot::DroppedName}) {
        for (const Object* part : Parts(name)) {
            const auto* rect = part->GetComponent<RectTransform>();
            marks.push_back(
                {rect->localPosition.x, rect->localPosition.y, rect->size.x, rect->size.y});
        }
    }
    ASSERT_EQ(marks.size(), 40u);
    std::sort(marks.begin(), marks.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
    for (std::size_t i = 1; i < marks.size(); ++i)
        EXPECT_LE(marks[i - 1].x + marks[i - 1].width, marks[i].x + 1e-3f) << "mark " << i;
    for (const Rect& mark : marks) {
        EXPECT_GE(mark.x, -1e-3f);
        EXPECT_LE(mark.x + mark.width, 120 + 1e-3f) << "inside the plot";
    }
    EXPECT_EQ(Parts(ReactionTimePlot::DroppedName).size(), 4u);
    EXPECT_EQ(Parts(ReactionTimePlot::FailName).size(), 4u) << "the time-outs only";
    EXPECT_EQ(Parts(ReactionTimePlot::DroppedName)[0]->GetComponent<Image>()->color,
              plot.droppedColor);
}

// Where a mark has room for its letter, a fail is a "×" and an anticipation an "A".
TEST_F(ReactionTimePlotTest, MarksWithRoomCarryTheirLetters) {
    plot.pointSize = 25;
    plot.SetData(std::vector<ResultRow>{ResultRow(Secuencia(1, 0.5f)),
                                        ResultRow(Secuencia(2, -1, Fail::Timeout)),
                                        ResultRow(Secuencia(3, 0.05f, Fail::Anticipation))});
    const auto fails = Parts(ReactionTimePlot::FailName);
    const auto early = Parts(ReactionTimePlot::AnticipationName);
    ASSERT_EQ(fails.size(), 1u);
    ASSERT_EQ(early.size(), 1u);
    ASSERT_NE(fails[0]->GetComponent<Text>(), nullptr);
    EXPECT_EQ(fails[0]->GetComponent<Text>()->text, "×");
    EXPECT_EQ(fails[0]->GetComponent<Text>()->color, plot.failColor);
    ASSERT_NE(early[0]->GetComponent<Text>(), nullptr);
    EXPECT_EQ(early[0]->GetComponent<Text>()->text, "A");
}

TEST_F(ReactionTimePlotTest, NewDataReplacesTheOldParts) {
    std::vector<ResultRow> rows(5, ResultRow(Secuencia(1, 0.5f)));
    plot.SetData(rows);
    EXPECT_EQ(Parts(ReactionTimePlot::PointName).size(), 5u);
    plot.SetData({});
    Step();
    EXPECT_TRUE(Parts(ReactionTimePlot::PointName).empty());
    EXPECT_TRUE(Parts(ReactionTimePlot::StepName).empty());
    EXPECT_TRUE(Parts(ReactionTimePlot::AverageName).empty());
    EXPECT_EQ(Parts(ReactionTimePlot::TopLabelName).size(), 1u);
}

}  // namespace
}  // namespace Brellix::Testing
