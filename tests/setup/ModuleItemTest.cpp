#include <gtest/gtest.h>

#include "setup/ModuleItem.h"
#include "setup/SetupFixture.h"

namespace Brellix::Testing {
namespace {

class ModuleItemTest : public SetupTest {
  protected:
    void SetUp() override {
        SetupTest::SetUp();
        Object& canvas = MakeCanvas();
        tile = TileTemplate().Instantiate(canvas).GetComponent<ModuleItem>();
        owner = &canvas.AddChild("Owner").AddComponent<Recorder>(journal, "owner");
    }
    Text& label() const { return *tile->idLabel; }
    Image& body() const { return *tile->background; }

    ModuleItem* tile = nullptr;
    Recorder* owner = nullptr;
};

TEST_F(ModuleItemTest, InitNumbersTheTileKeepsOnlyTheNewActionAndSwitchesOff) {
    int first = 0, second = 0;
    tile->Init(12, *owner, [&] { ++first; });
    tile->SetIsOn(true);
    EXPECT_EQ(body().color, (Color{0, 1, 0, 1})) << "on is pure green unless the template says";
    tile->Init(3, *owner, [&] { ++second; });

    EXPECT_EQ(label().text, "3");
    EXPECT_FALSE(tile->isOn());
    EXPECT_EQ(body().color, (Color{1, 0, 0, 1})) << "off is pure red unless the template says";
    tile->OnClick();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ModuleItemTest, APressRunsTheActionAtOnce) {
    int presses = 0;
    tile->Init(1, *owner, [&] { ++presses; });
    PressOn(*tile);
    Step();
    EXPECT_EQ(presses, 1);
}

TEST_F(ModuleItemTest, AnActionWhoseOwnerIsGoneIsSkipped) {
    int presses = 0;
    tile->Init(1, *owner, [&] { ++presses; });
    owner->GetObject().Destroy();
    tile->OnClick();
    EXPECT_EQ(presses, 0);
}

TEST_F(ModuleItemTest, EveryWriteOfIsOnPaintsBodyAndNumberAlike) {
    tile->colorOn = Color{0.2f, 0.4f, 0.6f, 1};
    tile->colorOff = Color{0.9f, 0.1f, 0.1f, 1};
    tile->SetIsOn(true);
    EXPECT_EQ(body().color, tile->colorOn);
    EXPECT_EQ(label().color, tile->colorOn);

    // Writing the same value paints again: a changed colour shows up.
    tile->colorOn = Color::Blue();
    tile->SetIsOn(true);
    EXPECT_EQ(body().color, Color::Blue());
    EXPECT_EQ(label().color, Color::Blue());

    tile->SetIsOn(false);
    EXPECT_FALSE(tile->isOn());
    EXPECT_EQ(body().color, tile->colorOff);
    EXPECT_EQ(label().color, tile->colorOff);
}

}  // namespace
}  // namespace Brellix::Testing
