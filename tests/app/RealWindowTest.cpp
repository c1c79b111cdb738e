#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ProgramRun.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTree.h"
#include "screens/StartScreen.h"

namespace Brellix {
namespace {

using Testing::Png;
using Testing::ReadPng;
using Testing::ReadText;
using Testing::RunProgram;
using Testing::SpawnProgram;
using Testing::WaitForExit;

// The start screen's quit button, where the layout puts it (reference pixels).
Rect QuitButtonRect() {
    ManualClock clock;
    Engine engine(clock);
    StartScreen::Build(engine.GetScene());
    for (auto& item : UiTree::Collect(engine.GetScene()))
        if (item.object->name() == "Salir")
            return item.rect;
    return {};
}

class RealWindowTest : public Testing::ProgramWindowTest {
  protected:
    RealWindowTest() : ProgramWindowTest("window") {}
    std::string Log() const { return ReadText(home / ".local/state/brellix/brellix.log"); }
};

TEST_F(RealWindowTest,
       PushedClickOnTheQuitButtonQuitsAndTheCaptureShowsTheButtonWhereItsRectangleIs) {
    Rect button = QuitButtonRect();
    ASSERT_GT(button.width, 0);
    Vector2 centre = ToWindow(button.center());
    std::string click = std::to_string(centre.x) + "," + std::to_string(centre.y) + "@6";
    int status = RunProgram(home, {"--headless", "--frames", "120", "--fps", "0", "--window",
                                   "600x800", "--click", click, "--screenshot", "inicio.png"});
    ASSERT_EQ(status, 0);
    // The click arrived in frame 6 and ran in that frame's input step: the program quit then.
    EXPECT_NE(Log().find("Fin de la aplicación tras 6 cuadros"), std::string::npos) << Log();

    Png png = ReadPng(home / ".local/share/brellix/inicio.png");  // a bare name: the data folder
    ASSERT_EQ(png.width, Width);
    ASSERT_EQ(png.height, Height);
    auto isButton = [](const unsigned char* p) {  // the quit button's grey, not the background
        return std::abs(p[0] - 115) < 8 && std::abs(p[1] - 120) < 8 && std::abs(p[2] - 133) < 8;
    };
    Vector2 topLeft = ToWindow(button.min()), bottomRight = ToWindow(button.max());
    // Inside, near each corner (clear of the rounded edge and of the label), and outside each side.
    const float in = 14, out = 6;
    for (Vector2 p :
         {Vector2{topLeft.x + in, topLeft.y + in}, Vector2{bottomRight.x - in, topLeft.y + in},
          Vector2{topLeft.x + in, bottomRight.y - in},
          Vector2{bottomRight.x - in, bottomRight.y - in}})
        EXPECT_TRUE(isButton(png.At(static_cast<int>(p.x), static_cast<int>(p.y))))
            << p.x << "," << p.y;
    for (Vector2 p : {Vector2{topLeft.x - out, centre.y}, Vector2{bottomRight.x + out, centre.y},
                      Vector2{centre.x, topLeft.y - out}, Vector2{centre.x, bottomRight.y + out}})
        EXPECT_FALSE(isButton(png.At(static_cast<int>(p.x), static_cast<int>(p.y))))
            << p.x << "," << p.y;
    // The letterbox beside the layout is not part of the screen.
    const unsigned char* side = png.At(static_cast<int>(Left / 2), Height / 2);
    EXPECT_LT(side[0], 60);
}

TEST_F(RealWindowTest, ClickBesideTheButtonDoesNothing) {
    Rect button = QuitButtonRect();
    Vector2 beside = ToWindow({button.x - 20, button.center().y});
    std::string click = std::to_string(beside.x) + "," + std::to_string(beside.y) + "@5";
    ASSERT_EQ(RunProgram(home, {"--headless", "--frames", "20", "--fps", "0", "--window", "600x800",
                                "--click", click}),
              0);
    EXPECT_NE(Log().find("Fin de la aplicación tras 20 cuadros"), std::string::npos) << Log();
}

TEST_F(RealWindowTest, UnknownStartScreenIsRefusedWithTheNamesThatExist) {
    std::filesystem::create_directories(home);
    const auto err = home / "stderr";
    EXPECT_EQ(
        WaitForExit(SpawnProgram(
            BRELLIX_PROGRAM, {"--headless", "--frames", "2", "--screen", "Nada"}, home, {}, err)),
        2);
    const std::string said = ReadText(err);
    EXPECT_NE(said.find("brellix: --screen: «Nada» no es ninguno de estos: Brellix, Central"),
              std::string::npos)
        << said;
}

}  // namespace
}  // namespace Brellix
