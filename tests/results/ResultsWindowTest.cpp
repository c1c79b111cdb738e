#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/desktop/Png.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "results/ResultsScreenFixture.h"

namespace Brellix::Testing {
namespace {

// The results panel drawn in a real headless window at the reference size (one window pixel per
// reference pixel), with the desktop's own screen capture.
class ResultsWindowTest : public ResultsScreenTest {
  protected:
    std::unique_ptr<Desktop> desktop;
    Object& next = scene().CreateRoot("Siguiente");

    void SetUp() override {
        Input::Reset();
        desktop = OpenHeadlessWindow(engine);
        ASSERT_TRUE(desktop);
        next.SetActive(false);
    }
    void TearDown() override {
        engine.Shutdown();
        desktop.reset();
        Input::Reset();
    }

    // The picture shows `colour` (within rounding) at the centre of `object`.
    static void ExpectColourAtCentre(const Png& picture, Object& object, const Color& colour) {
        const Vector2 centre = RectTransform::Of(object).WorldRect().center();
        const unsigned char* pixel =
            picture.At(static_cast<int>(centre.x), static_cast<int>(centre.y));
        EXPECT_NEAR(pixel[0], colour.r * 255, 4);
        EXPECT_NEAR(pixel[1], colour.g * 255, 4);
        EXPECT_NEAR(pixel[2], colour.b * 255, 4);
    }
};

TEST_F(ResultsWindowTest, TheLayoutPictureIsTheDrawnPanelAndIsShared) {
    ui.ListarItems(
        std::vector<Secuencia>{
            {1, 0.4f}, {2, 0.9f}, {3, -1, Secuencia::FailReason::Timeout}, {1, 0.6f}},
        12);
    StepFrames(2);
    engine.Post([this] { ui.CapturarPantalla(next); });
    for (int i = 0; i < 30 && !next.activeSelf(); ++i)
        Step(1.0 / 30);
    ASSERT_TRUE(next.activeSelf());

    const Png picture = ReadPng(ScoreboardUI::sandboxPath());
    ASSERT_EQ(picture.width, 720);
    ASSERT_EQ(picture.height, 1280);
    // The first point of the plot is drawn where the plot put it, in its colour.
    Object* point = ui.reactionPlot->GetObject().Find(ReactionTimePlot::PointName);
    ASSERT_NE(point, nullptr);
    ExpectColourAtCentre(picture, *point, ui.reactionPlot->pointColor);

    ui.ShareResults();
    ASSERT_EQ(shareSheet.shares.size(), 1u);
    ASSERT_EQ(shareSheet.shares[0].size(), 2u);
    // A copy of it, beside the workbook in the results folder.
    EXPECT_EQ(shareSheet.shares[0][1].parent_path(), ResultsFolder());
    EXPECT_EQ(ReadPng(shareSheet.shares[0][1]).width, 720);
}

TEST_F(ResultsWindowTest, ThePictureIsTheFrameOfTheClickNotALaterOne) {
    ui.ListarItems(std::vector<Secuencia>{{1, 0.4f}}, 1);
    StepFrames(2);
    engine.Post([this] { ui.CapturarPantalla(next); });
    Step(1.0 / 30);  // the click's frame, drawn with the point in its own colour
    Object* point = ui.reactionPlot->GetObject().Find(ReactionTimePlot::PointName);
    ASSERT_NE(point, nullptr);
    const Color later{1, 0, 0, 1};
    point->GetComponent<Image>()->color = later;  // what every later frame shows
    for (int i = 0; i < 30 && !next.activeSelf(); ++i)
        Step(1.0 / 30);
    ASSERT_TRUE(next.activeSelf());

    const Png picture = ReadPng(ScoreboardUI::sandboxPath());
    ASSERT_EQ(picture.width, 720);
    ExpectColourAtCentre(picture, *point, ui.reactionPlot->pointColor);
}

}  // namespace
}  // namespace Brellix::Testing
