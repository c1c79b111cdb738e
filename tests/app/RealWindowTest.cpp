#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "platform/engine/Engine.h"
#include "platform/net/FreePort.h"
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
    // An empty rectangle means the button was not found; a caller can tell by its zero width.
    return {};
}

class RealWindowTest : public Testing::ProgramWindowTest {
  protected:
    RealWindowTest() : ProgramWindowTest("window") {}
    std::string Log() const { return ReadText(home / ".local/state/brellix/brellix.log"); }
    // A one-lighting game on a free link port and no phones' page: no port another program
    // holds. `more` goes after it.
    static std::vector<std::string> OneLightingGame(std::vector<std::string> more = {}) {
        std::vector<std::string> args{"play",
                                      "--mode",
                                      "colores",
                                      "--modules",
                                      "1",
                                      "--count",
                                      "1",
                                      "--timeout",
                                      "1",
                                      "--port",
                                      std::to_string(Testing::FreeUdpPort()),
                                      "--pods-port",
                                      "0"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

TEST_F(RealWindowTest,
       PushedClickOnTheQuitButtonQuitsAndTheCaptureShowsTheButtonWhereItsRectangleIs) {
    Rect button = QuitButtonRect();
    ASSERT_GT(button.width, 0);
    Vector2 centre = ToWindow(button.center());
    std::string click = std::to_string(centre.x) + "," + std::to_string(centre.y) + "@6";
    int status =
        RunProgram(home, {"--headless", "--frames", "120", "--fps", "0", "--window", "600x800",
                          "--click", click, "--screenshot", (home / "inicio.png").string()});
    ASSERT_EQ(status, 0);
    // The click arrived in frame 6 and ran in that frame's input step: the program quit then.
    EXPECT_NE(Log().find("Fin de la aplicación tras 6 fotogramas"), std::string::npos) << Log();

    Png png = ReadPng(home / "inicio.png");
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
    EXPECT_NE(Log().find("Fin de la aplicación tras 20 fotogramas"), std::string::npos) << Log();
}

// With no display to open the window on, the program says so in one Spanish line and ends,
// rather than run a window nobody can see or close: none named, and one named that is not there.
TEST_F(RealWindowTest, WithNoUsableDisplayTheWindowSaysHowToRunWithoutOneAndEnds) {
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{},
          std::vector<std::string>{"DISPLAY=:97", "XAUTHORITY=/dev/null"}}) {
        SCOPED_TRACE(environment.empty() ? "no DISPLAY" : environment[0]);
        const std::filesystem::path err = home / "stderr.txt";
        std::filesystem::create_directories(home);
        const pid_t program =
            SpawnProgram(BRELLIX_PROGRAM, {"--frames", "600"}, home, {}, err, environment);
        ASSERT_EQ(WaitForExit(program), 1);
        const std::string said = ReadText(err);
        EXPECT_NE(said.find("No hay pantalla donde abrir la ventana"), std::string::npos) << said;
        EXPECT_NE(said.find("brellix --headless"), std::string::npos) << said;
        EXPECT_EQ(Log().find("Ventana de"), std::string::npos) << Log();
        EXPECT_EQ(Log().find("Fin de la aplicación"), std::string::npos) << Log();
    }
}

// A picture asked for lands where it was asked, or the run says it did not and fails; a folder
// that is not there is never made for it.
TEST_F(RealWindowTest, APictureThatCannotBeWrittenFailsTheRunAndMakesNoFolder) {
    std::filesystem::create_directories(home);
    struct Case {
        std::vector<std::string> args;
        std::filesystem::path picture;
        int status;
    };
    const std::filesystem::path missing = home / "falta" / "x.png";
    auto playWith = [](const std::filesystem::path& picture) {
        return OneLightingGame({"--game-picture", picture.string()});
    };
    const std::vector<Case> cases{
        {{"--headless", "--frames", "3", "--screenshot", missing.string()}, missing, 1},
        {{"--headless", "--frames", "3", "--screenshot", (home / "inicio.png").string()},
         home / "inicio.png",
         0},
        {playWith(missing), missing, 1},
        {playWith(home / "juego.png"), home / "juego.png", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.picture.string());
        EXPECT_EQ(RunProgram(home, c.args), c.status);
        EXPECT_EQ(std::filesystem::exists(c.picture), c.status == 0);
        EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    }
}

// A file or folder named on the command line is taken from the current folder, as by every
// command-line tool, whatever the option: never from the program's data folder.
TEST_F(RealWindowTest, ARelativeNameIsTakenFromTheCurrentFolderForEveryOption) {
    const std::filesystem::path work = home / "trabajo";
    std::filesystem::create_directories(work / "sub");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> written;  // relative to `work`
    };
    const std::vector<Case> cases{
        {{"--headless", "--frames", "4", "--screenshot", "inicio.png", "--capture", "marco.png@2",
          "--capture", "sub/otro.png@3"},
         {"inicio.png", "marco.png", "sub/otro.png"}},
        {OneLightingGame({"--game-picture", "juego.png", "--export", "resultados", "--history",
                          "historial.sqlite3", "--truth", "verdad.txt"}),
         {"juego.png", "resultados/arenero.png", "historial.sqlite3", "verdad.txt"}},
    };
    const std::filesystem::path data = home / ".local/share/brellix";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const pid_t program =
            Testing::SpawnProgram(BRELLIX_PROGRAM, c.args, home, {}, {}, {}, work);
        ASSERT_EQ(WaitForExit(program), 0);
        for (const std::string& name : c.written) {
            EXPECT_TRUE(std::filesystem::exists(work / name)) << name;
            EXPECT_FALSE(std::filesystem::exists(data / name)) << name;
            EXPECT_FALSE(std::filesystem::exists(data / std::filesystem::path(name).filename()))
                << name;
        }
    }
    // The workbook went with the board's picture.
    bool workbook = false;
    for (const auto& entry : std::filesystem::directory_iterator(work / "resultados"))
        workbook = workbook || entry.path().extension() == ".xls";
    EXPECT_TRUE(workbook);
}

// On a 1366×768 display (Xvfb) the default 450×800 window is made to fit and placed with its
// title bar on screen: with no window manager, and under openbox, which draws a frame of its own
// around the window and tells its size only once the window is shown.
class SmallDisplayTest : public RealWindowTest, public ::testing::WithParamInterface<bool> {
  protected:
    // `args` run on `display`; what they print, once they end.
    std::string Ask(const std::string& display, const std::string& program,
                    std::vector<std::string> args) {
        const auto out = home / "asked.txt";
        WaitForExit(SpawnProgram(program, std::move(args), home, out, {}, {display}));
        return ReadText(out);
    }
    // The numbers after `label` in `text`, read with `format`; false when it is not there.
    static bool Scan(const std::string& text, const std::string& label, const char* format, int* a,
                     int* b = nullptr, int* c = nullptr, int* d = nullptr) {
        const auto at = text.find(label);
        const int wanted = 1 + (b != nullptr) + (c != nullptr) + (d != nullptr);
        return at != std::string::npos &&
               std::sscanf(text.c_str() + at + label.size(), format, a, b, c, d) == wanted;
    }
};

TEST_P(SmallDisplayTest, TheFirstWindowFitsASmallDisplay) {
    const bool windowManager = GetParam();
    if (!std::filesystem::exists("/usr/bin/Xvfb"))
        GTEST_SKIP() << "no Xvfb";
    if (windowManager && !std::filesystem::exists("/usr/bin/openbox"))
        GTEST_SKIP() << "no openbox (scripts/install-deps installs it): the window under a window "
                        "manager is not checked";
    const int display = 70 + static_cast<int>(::getpid() % 200) + (windowManager ? 200 : 0);
    std::string name = ":";  // (built in steps: GCC 12 sees a false overlap in ":" + string)
    name += std::to_string(display);
    std::string socketName = "X";
    socketName += std::to_string(display);
    std::filesystem::create_directories(home);
    const pid_t server = Testing::SpawnProgram(
        "/usr/bin/Xvfb", {name, "-screen", "0", "1366x768x24", "-nolisten", "tcp"}, home,
        home / "xvfb.out", home / "xvfb.err");
    ASSERT_GT(server, 0);
    const std::filesystem::path socket = std::filesystem::path("/tmp/.X11-unix") / socketName;
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
        ::usleep(50 * 1000);
    const std::string displayVariable = std::string("DISPLAY").append("=").append(name);
    const bool xTools =
        std::filesystem::exists("/usr/bin/xprop") && std::filesystem::exists("/usr/bin/xwininfo");
    pid_t manager = -1;
    if (windowManager) {
        ASSERT_TRUE(xTools) << "no xprop or xwininfo (x11-utils) to see the window manager";
        manager = SpawnProgram("/usr/bin/openbox", {}, home, home / "openbox.out",
                               home / "openbox.err", {displayVariable});
        ASSERT_GT(manager, 0);
        // The manager is there once it names itself on the root window.
        EXPECT_TRUE(Testing::WaitFor(
            [&] {
                return Ask(displayVariable, "/usr/bin/xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"})
                           .find("window id") != std::string::npos;
            },
            20));
    }
    const pid_t program = SpawnProgram(BRELLIX_PROGRAM, {"--frames", windowManager ? "300" : "120"},
                                       home, {}, {}, {displayVariable, "SDL_AUDIODRIVER=dummy"});
    // While it is open: the program's icon (what a title bar and a task switcher show), and
    // where X has the window and, under the manager, its frame.
    std::string icon, geometry, extents;
    if (xTools) {
        Testing::WaitFor(
            [&] {
                const std::string tree =
                    Ask(displayVariable, "/usr/bin/xwininfo", {"-root", "-tree"});
                const auto named = tree.find("\"Brellix\"");
                if (named == std::string::npos)
                    return false;
                const auto id = tree.rfind("0x", named);
                const std::string window = tree.substr(id, tree.find(' ', id) - id);
                icon = Ask(displayVariable, "/usr/bin/xprop", {"-id", window, "_NET_WM_ICON"});
                if (icon.find("Icon (64 x 64)") == std::string::npos)
                    return false;
                if (!windowManager)
                    return true;
                // Placed again once the frame was told: then X has the window where it stays.
                if (Log().find("con su marco") == std::string::npos)
                    return false;
                geometry = Ask(displayVariable, "/usr/bin/xwininfo", {"-id", window});
                extents =
                    Ask(displayVariable, "/usr/bin/xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
                return extents.find(" = ") != std::string::npos;
            },
            20);
    }
    const int status = Testing::WaitForExit(program);
    if (manager > 0) {
        ::kill(manager, SIGTERM);
        Testing::WaitForExit(manager);
    }
    ::kill(server, SIGTERM);
    Testing::WaitForExit(server);
    ASSERT_EQ(status, 0) << Log();
    if (xTools) {
        EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon.substr(0, 200);
    }
    int w = 0, h = 0, x = 0, y = 0;
    ASSERT_TRUE(Scan(Log(), "Ventana de ", "%dx%d en %d,%d", &w, &h, &x, &y)) << Log();
    if (!windowManager) {
        EXPECT_LE(h, 768 - 40) << "room for a title bar";
        EXPECT_GE(y, 40);
        EXPECT_GE(x, 0);
        EXPECT_LE(x + w, 1366);
        EXPECT_LE(y + h, 768);
        EXPECT_NEAR(static_cast<double>(w) / h, 450.0 / 800, 0.01);
        return;
    }
    // Where X has it: the window and the frame around it, all inside the display.
    int left = 0, right = 0, top = 0, bottom = 0;
    ASSERT_TRUE(Scan(geometry, "Absolute upper-left X:", "%d", &x)) << geometry;
    ASSERT_TRUE(Scan(geometry, "Absolute upper-left Y:", "%d", &y)) << geometry;
    ASSERT_TRUE(Scan(geometry, "Width:", "%d", &w)) << geometry;
    ASSERT_TRUE(Scan(geometry, "Height:", "%d", &h)) << geometry;
    ASSERT_TRUE(Scan(extents, " = ", "%d, %d, %d, %d", &left, &right, &top, &bottom)) << extents;
    EXPECT_GT(top, 0) << "the manager drew a title bar";
    EXPECT_GE(y - top, 0) << "the title bar on screen";
    EXPECT_GE(x - left, 0);
    EXPECT_LE(x + w + right, 1366);
    EXPECT_LE(y + h + bottom, 768) << "nothing of the window below the display";
    EXPECT_NEAR(static_cast<double>(w) / h, 450.0 / 800, 0.01);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SmallDisplayTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Openbox" : "NoWindowManager");
});

TEST_F(RealWindowTest, UnknownStartScreenIsRefusedWithTheNamesThatExist) {
    std::filesystem::create_directories(home);
    const auto err = home / "stderr";
    // Exit status 2 separates the refusal from a normal end, and the message is read from standard
    // error.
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
