#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiFactory.h"

namespace Brellix {
namespace {

class EventSystemTest : public Testing::EngineTest {
  protected:
    Object& canvas = scene().Add(UiFactory::MakeCanvas("canvas"));
    EventSystem events{[this](std::function<void()> e) { engine.Post(std::move(e)); }};
    Button& button = UiFactory::MakeButton(canvas, "button", {100, 200, 300, 120}, "Central");
    int clicks = 0;

    EventSystemTest() {
        button.onClick.AddListener(canvas, [this] { ++clicks; });
        // The window shows the layout at half size with a 10 px border on the left.
        canvas.GetComponent<Canvas>()->SetScreenMapping(0.5f, {10, 0});
    }

    static Vector2 Screen(Vector2 reference) { return reference * 0.5f + Vector2{10, 0}; }

    // One frame of pointer input, then the frame that receives the posted events.
    void Frame(EventSystem::Pointer pointer) {
        events.Process(UiTree::Collect(scene()), pointer);
        Step();
    }
    void Tap(Vector2 reference) {
        Frame({.position = Screen(reference), .down = true, .held = true});
        Frame({.position = Screen(reference), .up = true});
    }
};

TEST_F(EventSystemTest, PressAndReleaseOnAButtonClicksOnceInTheNextFrame) {
    events.Process(UiTree::Collect(scene()),
                   {.position = Screen({250, 260}), .down = true, .up = true});
    EXPECT_EQ(clicks, 0);  // delivered in the next frame's input step, not now
    Step();
    EXPECT_EQ(clicks, 1);

    Tap({110, 210});  // on the label's margin and on the label itself: both are the button
    Tap({250, 260});
    EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, NoClickOutsideAfterLeavingOrWhenNotInteractable) {
    Tap({99, 260});   // just left of the button
    Tap({250, 320});  // the bottom edge belongs to what is below
    Frame({.position = Screen({250, 260}), .down = true, .held = true});
    Frame({.position = Screen({600, 600}), .up = true});  // released elsewhere
    EXPECT_EQ(clicks, 0);

    button.interactable = false;
    Tap({250, 260});
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, APanelOnTopTakesThePressUnlessItLetsItThrough) {
    auto& cover = UiFactory::Panel(canvas, "loading", {0, 0, 720, 1280}, {0, 0, 0, 0.5f});
    Tap({250, 260});
    EXPECT_EQ(clicks, 0);
    cover.raycastTarget = false;
    Tap({250, 260});
    EXPECT_EQ(clicks, 1);
    cover.raycastTarget = true;
    cover.GetObject().SetActive(false);
    Tap({250, 260});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, PointerDownIsReportedAtThePressNotTheRelease) {
    auto& tile = UiFactory::Panel(canvas, "tile", {400, 600, 100, 100}, Color::Red());
    auto& pointer = tile.GetObject().AddComponent<PointerEvents>();
    int downs = 0;
    pointer.onPointerDown.AddListener(canvas, [&] { ++downs; });
    Frame({.position = Screen({450, 650}), .down = true, .held = true});
    EXPECT_EQ(downs, 1);
    Frame({.position = Screen({700, 10}), .held = true});
    Frame({.position = Screen({700, 10}), .up = true});
    EXPECT_EQ(downs, 1);
}

TEST_F(EventSystemTest, RowsOutsideTheScrollViewAreNotHitAndADragScrollsInsteadOfClicking) {
    Object& list = canvas.AddChild("list");
    list.AddComponent<RectTransform>(Vector2{0, 400}, Vector2{720, 300});
    auto& scroll = ScrollView::Make(list);
    Object& content = scroll.content->GetObject();
    std::vector<int> rowClicks(6, 0);
    for (int i = 0; i < 6; ++i) {
        auto& row = UiFactory::MakeButton(content, "Item", {0, 0, 720, 100}, std::to_string(i));
        row.onClick.AddListener(canvas, [&rowClicks, i] { ++rowClicks[i]; });
    }
    Step();

    Tap({360, 750});  // where row 3 would be if the list were not clipped at 700
    EXPECT_EQ(rowClicks, (std::vector<int>{0, 0, 0, 0, 0, 0}));

    // Drag up by 150 reference pixels in three moves: no click, the list scrolls.
    Frame({.position = Screen({360, 650}), .down = true, .held = true});
    Frame({.position = Screen({360, 600}), .held = true});
    Frame({.position = Screen({360, 550}), .held = true});
    Frame({.position = Screen({360, 500}), .up = true});
    EXPECT_EQ(rowClicks, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(scroll.scrollPosition(), 150);

    Tap({360, 450});  // now row 2 (200..300 in the content, 50..150 in view)
    EXPECT_EQ(rowClicks, (std::vector<int>{0, 0, 1, 0, 0, 0}));

    Frame({.position = Screen({360, 450}), .scroll = 1});  // a wheel step up
    EXPECT_FLOAT_EQ(scroll.scrollPosition(), 150 - EventSystem::PixelsPerWheelStep);
}

TEST_F(EventSystemTest, TheSecondPressOfADoubleClickNeverReachesTheNextPanel) {
    // A click on "button" shows "next" at the same spot, as "Siguiente" shows the board.
    Button& next = UiFactory::MakeButton(canvas, "next", {100, 200, 300, 120}, "Continuar");
    next.GetObject().SetActive(false);
    int nextClicks = 0;
    next.onClick.AddListener(canvas, [&] { ++nextClicks; });
    button.onClick.AddListener(canvas, [&] {
        button.GetObject().SetActive(false);
        next.GetObject().SetActive(true);
    });
    auto tap = [&](Vector2 at, double time) {
        Frame({.position = Screen(at), .down = true, .held = true, .time = time});
        Frame({.position = Screen(at), .up = true, .time = time + 0.05});
    };
    tap({250, 260}, 10.0);
    tap({255, 262}, 10.2);  // the second press of a double click
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(nextClicks, 0);
    tap({250, 260}, 10.9);  // a press of its own
    EXPECT_EQ(nextClicks, 1);
    tap({250, 260}, 11.1);  // a quick second click on the same widget counts
    EXPECT_EQ(nextClicks, 2);

    // Far enough away, a quick press is a new gesture.
    Button& other = UiFactory::MakeButton(canvas, "other", {100, 600, 300, 120}, "Otro");
    int otherClicks = 0;
    other.onClick.AddListener(canvas, [&] { ++otherClicks; });
    Step();
    tap({250, 660}, 11.3);
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(EventSystemTest, AWidgetDestroyedBeforeDeliveryIsSkipped) {
    events.Process(UiTree::Collect(scene()),
                   {.position = Screen({250, 260}), .down = true, .up = true});
    button.GetObject().Destroy();
    Step();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace Brellix
