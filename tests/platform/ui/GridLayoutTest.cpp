#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"
#include "platform/engine/Timer.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/RectTransform.h"

namespace Brellix {
namespace {

class GridLayoutTest : public Testing::EngineTest {
  protected:
    Object& board = scene().CreateRoot("board");
    GridLayout& grid = board.AddComponent<GridLayout>();

    GridLayoutTest() {
        board.AddComponent<RectTransform>(Vector2{}, Vector2{400, 800});
        grid.cellSize = {100, 50};
        grid.spacing = {10, 20};
        grid.padding = {5, 7};
        grid.constraintCount = 3;
    }

    RectTransform& AddTile(const std::string& name, Vector2 pivot = {}) {
        auto& rect = board.AddChild(name).AddComponent<RectTransform>();
        rect.pivot = pivot;
        return rect;
    }
};

TEST_F(GridLayoutTest, PlacesChildrenInChildOrderRowByRow) {
    std::vector<RectTransform*> tiles;
    for (const char* name : {"t0", "t1", "t2", "t3", "t4"})
        tiles.push_back(&AddTile(name));
    Step();
    std::vector<Vector2> expected{{5, 7}, {115, 7}, {225, 7}, {5, 77}, {115, 77}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tiles[i]->localPosition, expected[i]) << "tile " << i;
        EXPECT_EQ(tiles[i]->size, (Vector2{100, 50}));
    }
}

TEST_F(GridLayoutTest, PivotSitsAtTheSamePointOfItsCellAndHiddenChildrenTakeNoCell) {
    auto& hidden = AddTile("hidden");
    hidden.GetObject().SetActive(false);
    auto& centred = AddTile("centred", {0.5f, 0.5f});
    Step();
    EXPECT_EQ(centred.localPosition, (Vector2{55, 32}));
    EXPECT_EQ(centred.WorldRect(), (Rect{5, 7, 100, 50}));
}

TEST_F(GridLayoutTest, ColumnsFitTheWidthWhenNotConstrained) {
    grid.constraintCount = 0;
    EXPECT_EQ(grid.Columns(), 3);  // 5 + 3*100 + 2*10 = 325 fits in 400; a fourth does not
    RectTransform::Of(board).size.x = 445;
    EXPECT_EQ(grid.Columns(), 4);
    RectTransform::Of(board).size.x = 10;
    EXPECT_EQ(grid.Columns(), 1);
}

TEST_F(GridLayoutTest, SwitchedOffLeavesChildrenWhereTheyAre) {
    auto& tile = AddTile("t");
    Step();
    grid.SetEnabled(false);
    tile.localPosition = {300, 600};
    StepFrames(3);
    EXPECT_EQ(tile.localPosition, (Vector2{300, 600}));
    grid.SetEnabled(true);
    EXPECT_EQ(tile.localPosition, (Vector2{5, 7}));
}

// A re-layout for one frame: on now, off at the end of the frame, as a board does it.
class OneFrameLayout : public Component {
  public:
    Ref<GridLayout> grid;
    void Reset() {
        grid->SetEnabled(true);
        Timer::WaitForEndOffFrame(Callback::Of<&OneFrameLayout::Off>(this));
    }
    void Off() { grid->SetEnabled(false); }
};

TEST_F(GridLayoutTest, OneFrameRelayoutPlacesChildrenAddedLaterInTheFrame) {
    grid.SetEnabled(false);
    auto& relayout = board.AddComponent<OneFrameLayout>();
    relayout.grid = Ref<GridLayout>(grid);
    auto& first = AddTile("first");
    first.localPosition = {999, 999};

    // Asked from a delayed action, after this frame's update step has run.
    struct Asker : Component {
        Ref<OneFrameLayout> relayout;
        Ref<Object> board;
        void Ask() {
            relayout->Reset();
            board->AddChild("second").AddComponent<RectTransform>().localPosition = {999, 999};
        }
    };
    auto& asker = board.AddComponent<Asker>();
    asker.relayout = Ref<OneFrameLayout>(relayout);
    asker.board = Ref<Object>(board);
    Timer::In(0.1f, Callback::Of<&Asker::Ask>(&asker));
    Step(0.2);

    EXPECT_FALSE(grid.enabled());
    EXPECT_EQ(first.localPosition, (Vector2{5, 7}));
    auto* second = board.Find("second")->GetComponent<RectTransform>();
    EXPECT_EQ(second->localPosition, (Vector2{115, 7}));

    // Free again afterwards.
    first.localPosition = {1, 2};
    Step();
    EXPECT_EQ(first.localPosition, (Vector2{1, 2}));
}

}  // namespace
}  // namespace Brellix
