/*
 * Drives a layout board through its count setter and simulated pointer input, one engine frame at
 * a time, and checks where its tiles end up. The fixture completes the board while it is detached,
 * then hands it to a canvas, so its fields are in place before it joins the scene. Tests write a
 * count, call Step() and read tile positions, since the grid moves tiles during a frame and is off
 * again at its end. Pointer tests set the Input state and queue a press with PressOn before the
 * Step that handles both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/GridLayout.h"
#include "setup/SandboxModules.h"
#include "setup/SetupFixture.h"

namespace Brellix::Testing {
namespace {

class SandboxModulesTest : public SetupTest {
  protected:
    void SetUp() override {
        // Must come first: it clears pointer state left by an earlier test and installs the hook
        // through which frames read the input.
        SetupTest::SetUp();
        auto boardObject = Object::Make("Board");
        boardObject->AddComponent<RectTransform>(kBoardCorner, Vector2{720, 1000});
        Object& gridObject = boardObject->AddChild("Grid");
        // The grid sits at the board's own origin, so a tile's position inside the grid is also
        // its position on the board; the drag expectations rely on this.
        gridObject.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{720, 1000});
        GridLayout& grid = gridObject.AddComponent<GridLayout>();
        grid.cellSize = {120, 120};
        grid.spacing = {10, 10};
        grid.constraintCount = 4;
        board = &boardObject->AddComponent<SandboxModules>();
        board->gridLayout = grid;
        board->moduleItemTemplate = TileTemplate();
        // Ownership passes to the canvas here; `board` stays a plain pointer into that tree.
        MakeCanvas().AddChild(std::move(boardObject));
        Step();
    }

    Object& grid() const { return board->gridLayout->GetObject(); }
    // Counts from 0, while the label on the tile counts from 1; at() throws for a position past
    // the end.
    ModuleItem& tile(int p) const { return *board->modulesItems().at(p); }
    Vector2 place(int p) const { return tile(p).GetComponent<RectTransform>()->localPosition; }
    // Where the grid puts tile p: four columns of 120 + 10.
    static Vector2 Cell(int p) { return {static_cast<float>(p % 4) * 130, (p / 4) * 130.0f}; }

    // Tile at list position p: its number, its name, its place among the grid's children.
    void ExpectConsistent() const {
        // The size checks are fatal because the loop below indexes both lists up to cantModules().
        ASSERT_EQ(board->modulesItems().size(), static_cast<std::size_t>(board->cantModules()));
        ASSERT_EQ(grid().ChildCount(), board->modulesItems().size());
        for (int p = 0; p < board->cantModules(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(tile(p).idLabel->text, std::to_string(p + 1));
            // The name uses the position and the label the number: position 9 is "Module Item 09"
            // with label 10, position 10 is "Module Item 10" with label 11.
            EXPECT_EQ(tile(p).GetObject().name(),
                      "Module Item " + std::string(p < 10 ? "0" : "") + std::to_string(p));
            EXPECT_EQ(&grid().Child(p), &tile(p).GetObject());
        }
    }

    static constexpr Vector2 kBoardCorner{0, 200};
    SandboxModules* board = nullptr;
};

TEST_F(SandboxModulesTest, CountsGrowAndShrinkAtTheEnd) {
    board->SetCantModules(3);
    ExpectConsistent();
    // A Ref turns false once its object is destroyed, so these show later which tiles survived.
    Ref<ModuleItem> first = &tile(0), second = &tile(1), third = &tile(2);

    board->SetCantModules(5);
    ExpectConsistent();
    EXPECT_EQ(tile(3).GetObject().name(), "Module Item 03");
    EXPECT_EQ(tile(4).GetObject().name(), "Module Item 04");
    EXPECT_TRUE(board->modulesItems()[0] == first) << "growing keeps the tiles already there";

    Ref<ModuleItem> fourth = &tile(3), fifth = &tile(4);
    board->SetCantModules(2);
    ExpectConsistent();
    // Read with no Step in between: the removed tiles must be gone as soon as the setter returns.
    EXPECT_FALSE(third);
    EXPECT_FALSE(fourth);
    EXPECT_FALSE(fifth);
    EXPECT_TRUE(first && second) << "the lowest numbers stay";

    // Sixteen tiles take the positions past 9, where the name loses its padding zero.
    board->SetCantModules(16);
    ExpectConsistent();
    EXPECT_EQ(tile(15).GetObject().name(), "Module Item 15");

    board->SetCantModules(0);
    ExpectConsistent();
    EXPECT_EQ(grid().ChildCount(), 0u);
}

TEST_F(SandboxModulesTest, ShrinkingDestroysTheHighestNumbersFirst) {
    board->SetCantModules(5);
    // Each recorder is labelled with the tile's number, so a journal line begins with that number
    // and a colon.
    for (int p = 0; p < 5; ++p)
        tile(p).GetObject().AddComponent<Recorder>(journal, std::to_string(p + 1));
    board->SetCantModules(2);
    std::vector<std::string> order;
    for (const std::string& line : journal) {
        if (line.ends_with(":OnDestroy"))
            order.push_back(line.substr(0, line.find(':')));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"5", "4", "3"}));
}

TEST_F(SandboxModulesTest, ACountBeyondTheBoardIsKeptToWhatItHolds) {
    // Both ends are covered: a huge count stops at maxModules and a negative one becomes 0.
    board->SetCantModules(1000000);
    EXPECT_EQ(board->cantModules(), board->maxModules);
    ExpectConsistent();
    board->SetCantModules(-2);
    EXPECT_EQ(board->cantModules(), 0);
    ExpectConsistent();
}

TEST_F(SandboxModulesTest, EveryCountWriteLaysTheTilesOutForOneFrame) {
    board->SetCantModules(6);
    EXPECT_TRUE(board->gridLayout->enabled());
    Step();
    EXPECT_FALSE(board->gridLayout->enabled()) << "off again at the end of the frame";
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(place(p), Cell(p)) << p;

    // Moved by hand, a tile stays put while the grid is off...
    tile(4).GetComponent<RectTransform>()->localPosition = {400, 700};
    Step();
    EXPECT_EQ(place(4), (Vector2{400, 700}));

    // ...and writing the same count creates nothing but puts it back in its cell.
    Ref<ModuleItem> same = &tile(4);
    board->SetCantModules(6);
    Step();
    EXPECT_TRUE(board->modulesItems()[4] == same);
    EXPECT_EQ(place(4), Cell(4));
    EXPECT_FALSE(board->gridLayout->enabled());
}

TEST_F(SandboxModulesTest, DragFollowsThePointerAndEndsOnRelease) {
    board->SetCantModules(3);
    Step();
    EXPECT_FALSE(board->enabled()) << "no per-frame work while nothing is chosen";

    // Press on tile 2: it is chosen at the press and jumps under the pointer.
    Input::PointerPressed({300, 500});
    PressOn(tile(1));
    Step();
    EXPECT_EQ(board->moduleSelect(), &tile(1));
    EXPECT_TRUE(board->enabled());
    // Window coordinates become board coordinates by taking off the corner: {300, 500} - {0, 200}
    // = {300, 300}.
    EXPECT_EQ(place(1), (Vector2{300, 500} - kBoardCorner));

    Input::PointerMoved({50, 900});
    Step();
    EXPECT_EQ(place(1), (Vector2{50, 900} - kBoardCorner));
    // Past the board's edges the tile stops, wholly inside (120 × 120, its pivot top-left).
    Input::PointerMoved({-40, 100});
    Step();
    EXPECT_EQ(place(1), (Vector2{0, 0}));
    Input::PointerMoved({900, 1500});
    Step();
    // On the board the pointer is at {900, 1300}; the tile's corner stops at 720 - 120 = 600 and
    // 1000 - 120 = 880.
    EXPECT_EQ(place(1), (Vector2{600, 880}));
    // The area is a corner and a size, so it ends at 400 both ways and the tile's corner can reach
    // 400 - 120 = 280.
    board->dragArea = {100, 100, 300, 300};
    Input::PointerMoved({0, 900});
    Step();
    EXPECT_EQ(place(1), (Vector2{100, 280})) << "kept to the drag area when one is set";
    // Puts the tile at the area's corner, {100, 100}, the place the release below must leave it
    // in.
    Input::PointerMoved({-40, 100});
    Step();

    // The release ends the drag in its own frame, without a last move.
    Input::PointerMoved({600, 600});
    Input::PointerReleased({600, 600});
    Step();
    EXPECT_EQ(board->moduleSelect(), nullptr);
    EXPECT_FALSE(board->enabled());
    EXPECT_EQ(place(1), (Vector2{100, 100}));

    // Later pointer work does not move it; its number and list place are unchanged.
    Input::PointerPressed({100, 300});
    Step();
    Input::PointerMoved({200, 300});
    Step();
    EXPECT_EQ(place(1), (Vector2{100, 100}));
    ExpectConsistent();
    EXPECT_EQ(place(0), Cell(0));
    EXPECT_EQ(place(2), Cell(2));
}

TEST_F(SandboxModulesTest, APressAndReleaseInOneFrameChoosesWithoutMoving) {
    board->SetCantModules(2);
    Step();
    Input::PointerPressed({500, 900});
    // The release arrives before any frame has run, so the drag is over before it could carry the
    // tile to {500, 700}.
    Input::PointerReleased({500, 900});
    PressOn(tile(0));
    Step();
    EXPECT_EQ(board->moduleSelect(), nullptr);
    EXPECT_EQ(place(0), Cell(0));
}

TEST_F(SandboxModulesTest, AGameActionReplacesTheDragChoice) {
    board->SetCantModules(2);
    Step();
    int played = 0;
    // The action given to Init takes the place of choosing the tile, so the same press that would
    // start a drag only runs the callback.
    tile(0).Init(1, *board, [&] { ++played; });
    Input::PointerPressed({500, 900});
    PressOn(tile(0));
    Step();
    EXPECT_EQ(played, 1);
    EXPECT_EQ(board->moduleSelect(), nullptr);
    EXPECT_EQ(place(0), Cell(0));
}

}  // namespace
}  // namespace Brellix::Testing
