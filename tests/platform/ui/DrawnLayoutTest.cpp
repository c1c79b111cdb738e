#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"
#include "platform/ui/DrawnLayout.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiFactory.h"

namespace Brellix {
namespace {

// Presses judged against the layout kept at the last drawing, as the desktop does in its input
// step; the window shows the layout at its own size.
class DrawnLayoutTest : public Testing::EngineTest {
  protected:
    Object& canvas = scene().Add(UiFactory::MakeCanvas("canvas"));
    Button& button = UiFactory::MakeButton(canvas, "button", {100, 200, 300, 120}, "Central");
    EventSystem events{[this](std::function<void()> e) { engine.Post(std::move(e)); }};
    DrawnLayout drawn;
    int clicks = 0;

    DrawnLayoutTest() {
        button.onClick.AddListener(canvas, [this] { ++clicks; });
        canvas.GetComponent<Canvas>()->SetScreenMapping(1, {0, 0});
    }
    void Draw() { drawn.Keep(UiTree::Collect(scene())); }
    void Tap(Vector2 at) {
        events.Process(drawn.Items(), {.position = at, .down = true, .up = true});
        Step();
    }
};

TEST_F(DrawnLayoutTest, APressGoesWhereTheWidgetWasDrawnNotWhereItHasMovedSince) {
    Draw();
    auto* place = button.GetObject().GetComponent<RectTransform>();
    place->localPosition = place->localPosition + Vector2{0, 600};
    Tap({250, 860});  // where it is now, not yet drawn there
    EXPECT_EQ(clicks, 0);
    Tap({250, 260});  // where the user saw it
    EXPECT_EQ(clicks, 1);

    Draw();
    Tap({250, 260});
    Tap({250, 860});
    EXPECT_EQ(clicks, 2);
}

TEST_F(DrawnLayoutTest, APanelDestroyedSinceItWasDrawnStillCoversWhatWasUnderIt) {
    auto& cover = UiFactory::Panel(canvas, "dialog", {0, 0, 720, 640}, Color::Black());
    Draw();
    cover.GetObject().Destroy();
    Tap({250, 260});
    EXPECT_EQ(clicks, 0);

    Draw();  // the button shows again
    Tap({250, 260});
    EXPECT_EQ(clicks, 1);
}

TEST_F(DrawnLayoutTest, NothingIsKeptOfADestroyedCanvasOrBeforeTheFirstDrawing) {
    EXPECT_TRUE(drawn.Items().empty());
    Draw();
    EXPECT_EQ(drawn.Items().size(), UiTree::Collect(scene()).size());
    canvas.Destroy();
    EXPECT_TRUE(drawn.Items().empty());
}

}  // namespace
}  // namespace Brellix
