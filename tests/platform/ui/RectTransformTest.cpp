#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/EngineFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Brellix {
namespace {

class RectTransformTest : public Testing::EngineTest {
  protected:
    Object& root = scene().CreateRoot("canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    Object& board = root.AddChild("board");
    RectTransform& boardRect =
        board.AddComponent<RectTransform>(Vector2{60, 100}, Vector2{600, 900});
};

TEST_F(RectTransformTest, WorldRectAddsParentCornersAndSkipsPlainObjects) {
    Object& group = board.AddChild("group");  // no rectangle: passes the board's corner through
    auto& tile = group.AddChild("tile").AddComponent<RectTransform>(
        Vector2{50, 50}, Vector2{100, 80}, Vector2{0.5f, 0.5f});
    EXPECT_EQ(boardRect.WorldRect(), (Rect{60, 100, 600, 900}));
    EXPECT_EQ(tile.WorldRect(), (Rect{60, 110, 100, 80}));
}

TEST_F(RectTransformTest, ScreenPointToLocalPointFollowsTheCanvasMapping) {
    // The window shows the reference layout at half size, 40 px in from the left.
    canvas.SetScreenMapping(0.5f, {40, 0});
    auto local = boardRect.ScreenPointToLocalPoint({40 + 0.5f * 160, 0.5f * 300});
    ASSERT_TRUE(local);
    EXPECT_FLOAT_EQ(local->x, 100);
    EXPECT_FLOAT_EQ(local->y, 200);

    // Outside the rectangle still converts (a drag is not limited to the board).
    auto outside = boardRect.ScreenPointToLocalPoint({0, 0});
    ASSERT_TRUE(outside);
    EXPECT_FLOAT_EQ(outside->x, -140);
    EXPECT_FLOAT_EQ(outside->y, -100);

    // Converting back: a child of the board placed at the point sits under the pointer.
    auto& child = board.AddChild("c").AddComponent<RectTransform>(*local, Vector2{10, 10});
    Vector2 screen = canvas.ReferenceToScreen(child.WorldCorner());
    EXPECT_FLOAT_EQ(screen.x, 120);
    EXPECT_FLOAT_EQ(screen.y, 150);
}

TEST_F(RectTransformTest, ConversionFailsWithoutACanvasOrAScreenArea) {
    auto& loose =
        scene().CreateRoot("loose").AddComponent<RectTransform>(Vector2{}, Vector2{10, 10});
    EXPECT_FALSE(loose.ScreenPointToLocalPoint({1, 1}));

    canvas.SetScreenMapping(0, {0, 0});  // minimised window
    EXPECT_FALSE(boardRect.ScreenPointToLocalPoint({1, 1}));

    canvas.SetScreenMapping(1, {0, 0});
    EXPECT_FALSE(boardRect.ScreenPointToLocalPoint({std::numeric_limits<float>::quiet_NaN(), 1}));
    EXPECT_TRUE(boardRect.ScreenPointToLocalPoint({1, 1}));
}

}  // namespace
}  // namespace Brellix
