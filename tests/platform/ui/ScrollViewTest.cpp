#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace Brellix {
namespace {

class ScrollViewTest : public Testing::EngineTest {
  protected:
    Object& view = scene().CreateRoot("view");
    ScrollView* scroll = nullptr;

    ScrollViewTest() {
        view.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{500, 300});
        scroll = &ScrollView::Make(view, 10);
    }
    RectTransform& AddRow(float height) {
        Object& content = scroll->content->GetObject();
        return content.AddChild("Item").AddComponent<RectTransform>(Vector2{}, Vector2{0, height});
    }
};

TEST_F(ScrollViewTest, RowsStackInChildOrderAtFullWidth) {
    auto& a = AddRow(100);
    auto& b = AddRow(50);
    auto& c = AddRow(100);
    Step();
    EXPECT_EQ(a.WorldRect(), (Rect{0, 0, 500, 100}));
    EXPECT_EQ(b.WorldRect(), (Rect{0, 110, 500, 50}));
    EXPECT_EQ(c.WorldRect(), (Rect{0, 170, 500, 100}));
    EXPECT_FLOAT_EQ(scroll->content->size.y, 270);
    EXPECT_FLOAT_EQ(scroll->MaxScroll(), 0);  // fits: nothing to scroll
}

TEST_F(ScrollViewTest, ScrollIsKeptWithinTheContent) {
    for (int i = 0; i < 10; ++i)
        AddRow(90);  // 10 * 90 + 9 * 10 = 990 tall in a 300 view
    Step();
    EXPECT_FLOAT_EQ(scroll->MaxScroll(), 690);
    scroll->ScrollBy(100);
    EXPECT_FLOAT_EQ(scroll->content->WorldRect().y, -100);
    scroll->ScrollBy(10000);
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 690);
    scroll->ScrollBy(-10000);
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 0);

    // Rows removed: the position shrinks with the content.
    scroll->SetScrollPosition(690);
    auto& content = scroll->content->GetObject();
    while (content.ChildCount() > 2)
        content.Child(content.ChildCount() - 1).Destroy();
    Step();
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 0);
}

}  // namespace
}  // namespace Brellix
