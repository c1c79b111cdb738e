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
    Image& plate() const { return *tile->plate; }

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

TEST_F(ModuleItemTest, ALitTileTakesItsModulesColourWithItsNumberReadable) {
    struct Case {
        const char* name;
        Color lit;
        Color number;
    };
    const Case cases[] = {
        {"yellow", {0.94f, 0.89f, 0.26f, 1}, Color::Black()},
        {"blue, the colour of a tile at rest", {0.00f, 0.45f, 0.70f, 1}, Color::White()},
        {"white, the colour of the plate", Color::White(), Color::Black()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tile->Light(c.lit);
        EXPECT_TRUE(tile->isOn());
        EXPECT_EQ(body().color, c.lit);
        EXPECT_EQ(plate().color, c.lit) << "filled: lit is told from at rest by more than hue";
        EXPECT_EQ(label().color, c.number);
    }

    tile->SetConnected(false);
    EXPECT_EQ(body().color, ModuleItem::ColorDisconnected) << "a missing module shows as missing";
    EXPECT_EQ(plate().color, Color::White());
    tile->SetConnected(true);
    EXPECT_EQ(body().color, Color::White()) << "back with the colour it was lit in";

    tile->SetIsOn(true);
    EXPECT_FALSE(tile->litColor());
    EXPECT_EQ(body().color, tile->colorOn);
    EXPECT_EQ(plate().color, Color::White());
    tile->Light(Color::Clear());
    EXPECT_EQ(body().color, tile->colorOn) << "a colour that cannot be seen keeps the on look";
}

// The "virtual" mark of a program's own module reads on the tile whatever it is lit in, as the
// number does, and takes its own colour back at rest.
TEST_F(ModuleItemTest, TheVirtualMarkStaysReadableOnALitTile) {
    Text& mark = tile->GetObject().AddChild("Virtual").AddComponent<Text>("virtual");
    tile->virtualMark = mark.GetObject();
    tile->virtualColor = Color{0.5f, 0.5f, 0.5f, 1};
    tile->SetVirtual(true);
    tile->Light({0.00f, 0.45f, 0.70f, 1});
    EXPECT_EQ(mark.color, Color::White()) << "on blue";
    tile->Light({0.94f, 0.89f, 0.26f, 1});
    EXPECT_EQ(mark.color, Color::Black()) << "on yellow";
    tile->SetIsOn(false);
    EXPECT_EQ(mark.color, tile->virtualColor);
}

}  // namespace
}  // namespace Brellix::Testing
