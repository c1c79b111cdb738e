#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

    // Captures the panel as its capture button does and reads the picture; none when the capture
    // never finished. BRELLIX_KEEP_CAPTURES=FOLDER keeps it there as `keptAs` (the README's
    // pictures come from there).
    std::optional<Png> Capture(const char* keptAs = nullptr) {
        StepFrames(2);
        engine.Post([this] { ui.CapturarPantalla(next); });
        for (int i = 0; i < 30 && !next.activeSelf(); ++i)
            Step(1.0 / 30);
        if (!next.activeSelf())
            return std::nullopt;
        const char* keep = std::getenv("BRELLIX_KEEP_CAPTURES");
        if (keep && keptAs) {
            std::error_code error;
            std::filesystem::copy_file(ScoreboardUI::sandboxPath(),
                                       std::filesystem::path(keep) / keptAs,
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
        return ReadPng(ScoreboardUI::sandboxPath());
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
    const std::optional<Png> captured = Capture();
    ASSERT_TRUE(captured);
    const Png& picture = *captured;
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

TEST_F(ResultsWindowTest, ClockMarksAndAnticipationsAreDrawn) {
    auto timed = [](int nro, double time, Secuencia::Clock clock,
                    Secuencia::FailReason reason = Secuencia::FailReason::None) {
        Secuencia s(nro, time, reason);
        s.clock = clock;
        return s;
    };
    using C = Secuencia::Clock;
    ui.ListarItems(
        std::vector<Secuencia>{timed(1, 0.412, C::Module),
                               timed(2, 0.538, C::Hub),
                               timed(3, 0.467, C::Frame),
                               timed(4, 0.081, C::Module, Secuencia::FailReason::Anticipation),
                               {1, -1, Secuencia::FailReason::Timeout},
                               timed(2, 0.395, C::Module)},
        30);
    const std::optional<Png> captured = Capture("resultados.png");
    ASSERT_TRUE(captured);
    const Png& picture = *captured;
    ASSERT_EQ(picture.width, 720);
    // The anticipation's mark is drawn at its own time, in its colour, somewhere in its box.
    Object* mark = ui.reactionPlot->GetObject().Find(ReactionTimePlot::AnticipationName);
    ASSERT_NE(mark, nullptr);
    const Rect box = RectTransform::Of(*mark).WorldRect();
    const Color orange = ui.reactionPlot->anticipationColor;
    bool drawn = false;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height) && !drawn; ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
            const unsigned char* p = picture.At(x, y);
            if (std::abs(p[0] - orange.r * 255) < 30 && std::abs(p[1] - orange.g * 255) < 30 &&
                std::abs(p[2] - orange.b * 255) < 30) {
                drawn = true;
                break;
            }
        }
    }
    EXPECT_TRUE(drawn) << "no anticipation mark in " << box.x << "," << box.y;
    EXPECT_EQ(ui.Items()[3]->clockText->text, "M");
    EXPECT_EQ(ui.Items()[3]->statusText->text, "Anticipación");
}

// A duel's reading takes three lines (each player, then the winner): all of them are drawn in
// its box, and nothing of them spills onto the name field under it.
TEST_F(ResultsWindowTest, ADuelsReadingIsDrawnWholeAboveTheNameField) {
    auto light = [](int nro, double time, int player, int round, Secuencia::FailReason reason) {
        Secuencia s(nro, time, reason);
        s.player = player;
        s.round = round;
        s.clock = Secuencia::Clock::Module;
        return s;
    };
    using R = Secuencia::FailReason;
    ui.ListarItems(GameListing{GameMode::Duelo,
                               {light(2, 0.412, 1, 1, R::None), light(3, 0.538, 2, 1, R::None),
                                light(1, -1, 1, 2, R::Timeout), light(3, 0.467, 2, 2, R::None)},
                               8,
                               {"Ana", "Íñigo"}});
    ASSERT_EQ(ui.drillSummaryText->text.substr(ui.drillSummaryText->text.rfind('\n') + 1),
              "Gana Íñigo");
    const std::optional<Png> captured = Capture("resultados-duelo.png");
    ASSERT_TRUE(captured);
    const Png& picture = *captured;
    ASSERT_EQ(picture.width, 720);
    const Rect box = RectTransform::Of(ui.drillSummaryText->GetObject()).WorldRect();
    const Rect name = RectTransform::Of(ui.nameInput->GetObject()).WorldRect();
    ASSERT_LE(box.y + box.height, name.y);
    // Rows of the picture with text in them (dark pixels), from the box's top to the name field.
    auto inked = [&](int y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
            const unsigned char* p = picture.At(x, y);
            if (p[0] < 100 && p[1] < 100 && p[2] < 100)
                return true;
        }
        return false;
    };
    int bands = 0;
    bool inBand = false;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y) {
        const bool ink = inked(y);
        bands += ink && !inBand;
        inBand = ink;
    }
    EXPECT_EQ(bands, 3) << "three lines of text in the box";
    for (int y = static_cast<int>(box.y + box.height); y < static_cast<int>(name.y); ++y)
        EXPECT_FALSE(inked(y)) << "text below the box at " << y;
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
