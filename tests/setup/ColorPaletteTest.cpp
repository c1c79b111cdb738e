/*
 * Tests the colour palette: one toggle per colour, the rule that a choice once made never becomes
 * empty, and reading the choice back. Each test puts a palette on a fresh canvas, taps colours
 * through their toggles and compares the on/off states in palette order. Single and multiple
 * choice differ only in the flag given to MakePalette.
 */
#include <gtest/gtest.h>

#include <vector>

#include "setup/ColorPalette.h"
#include "setup/SetupFixture.h"

namespace Brellix::Testing {
namespace {

const Color kRed = Color::Red();
const Color kGreen = Color::Green();
const Color kBlue = Color::Blue();

class ColorPaletteTest : public SetupTest {
  protected:
    // A palette on a canvas of its own, wired while detached so that it wakes with its colours.
    ColorPalette& MakePalette(bool multiple, std::vector<Color> colors = {kRed, kGreen, kBlue}) {
        auto root = Object::Make("Palette");
        // The qualified name is needed because this method hides the base helper of the same name.
        ColorPalette& palette = SetupTest::MakePalette(*root, multiple ? "Multiple" : "Single",
                                                       std::move(colors), multiple);
        // The canvas takes over the root; the palette reference stays valid because the object
        // itself does not move.
        MakeCanvas().AddChild(std::move(root));
        return palette;
    }
    // A tap on colour `index`, as the user gives it.
    static void Tap(ColorPalette& palette, int index) {
        palette.items().at(index)->GetComponent<Toggle>()->OnPointerClick();
    }
};

TEST_F(ColorPaletteTest, BuildsOneToggleOffPerColourInOrder) {
    ColorPalette& palette = MakePalette(false);
    ASSERT_EQ(palette.items().size(), 3u);
    ASSERT_EQ(palette.colorsContent->ChildCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        const ColorItem& item = *palette.items()[i];
        EXPECT_EQ(item.id(), i);
        EXPECT_EQ(item.color(), palette.colors[i]);
        EXPECT_EQ(item.backgroundImage->color, palette.colors[i]);
        // Comparing addresses shows that the content's children stand in the same order as the
        // items.
        EXPECT_EQ(&palette.colorsContent->Child(i), &item.GetObject());
        EXPECT_FALSE(item.isOn());
    }
    EXPECT_TRUE(palette.selectColor().empty());
}

TEST_F(ColorPaletteTest, SingleChoiceKeepsExactlyThePickedColour) {
    ColorPalette& palette = MakePalette(false);
    Tap(palette, 0);
    EXPECT_EQ(States(palette), (std::vector<bool>{true, false, false}));
    Tap(palette, 2);
    EXPECT_EQ(States(palette), (std::vector<bool>{false, false, true}));
    Tap(palette, 2);  // switching the last colour off is refused
    EXPECT_EQ(States(palette), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(palette.selectColor(), (std::vector<Color>{kBlue}));
}

TEST_F(ColorPaletteTest, MultipleChoiceKeepsAtLeastOneColour) {
    ColorPalette& palette = MakePalette(true);
    Tap(palette, 0);
    Tap(palette, 2);
    EXPECT_EQ(States(palette), (std::vector<bool>{true, false, true}));
    Tap(palette, 1);
    EXPECT_EQ(States(palette), (std::vector<bool>{true, true, true}));
    // All three are on here, so red and green may both go off: blue still remains.
    Tap(palette, 0);
    Tap(palette, 1);
    EXPECT_EQ(States(palette), (std::vector<bool>{false, false, true}));
    Tap(palette, 2);  // blue is the last one left: it comes straight back on
    EXPECT_EQ(States(palette), (std::vector<bool>{false, false, true}));
}

TEST_F(ColorPaletteTest, SelectColorFollowsPaletteOrderNotPickOrder) {
    ColorPalette& palette = MakePalette(true);
    // Blue is picked before red, yet the result lists index 0 before index 2.
    Tap(palette, 2);
    Tap(palette, 0);
    EXPECT_EQ(palette.selectColor(), (std::vector<Color>{kRed, kBlue}));
    std::vector<Color> copy = palette.selectColor();
    copy.clear();
    EXPECT_EQ(palette.selectColor().size(), 2u) << "every read is a new array";
}

TEST_F(ColorPaletteTest, SetItemActiveChoosesOnlyWhileShown) {
    ColorPalette& palette = MakePalette(false);
    int changes = 0;
    // Listens to green's toggle alone, so only its own changes are counted.
    palette.items()[1]->GetComponent<Toggle>()->onValueChanged.AddListener(
        palette, [&](bool) { ++changes; });

    palette.SetItemActive(1);
    EXPECT_EQ(States(palette), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(changes, 1);
    palette.SetItemActive(1);  // already on: no change is reported, no rule runs
    EXPECT_EQ(changes, 1);
    palette.SetItemActive(0);
    EXPECT_EQ(States(palette), (std::vector<bool>{true, false, false})) << "single choice";

    // Only the parent is switched off; the palette's own flag stays on, so this covers a palette
    // hidden through its parent.
    palette.GetObject().Parent()->SetActive(false);
    palette.SetItemActive(2);
    EXPECT_EQ(States(palette), (std::vector<bool>{true, false, false}));
    palette.GetObject().Parent()->SetActive(true);
    // Valid indexes run from 0 to 2, so these two calls miss on either side and red must stay
    // chosen.
    palette.SetItemActive(7);  // no such colour
    palette.SetItemActive(-1);
    EXPECT_EQ(States(palette), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace Brellix::Testing
