#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>

#include "app/ProgramRun.h"
#include "link/Config.h"
#include "link/LinkMessage.h"
#include "platform/engine/Engine.h"
#include "platform/net/EnetEndpoint.h"
#include "platform/net/MemoryNetwork.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTree.h"
#include "screens/AppScreens.h"
#include "screens/HubLook.h"
#include "screens/HubScreen.h"
#include "screens/StartScreen.h"
#include "setup/FreePort.h"
#include "support/BareModule.h"

namespace Brellix {
namespace {

using Testing::Png;
using Testing::ReadPng;
using Testing::ReadText;
using Testing::RunProgram;

// Where the hub screen puts its controls with four modules, panel by panel (reference pixels),
// read from the screen's own layout.
struct HubLayout {
    Rect more, next;
    std::vector<Rect> pairingTiles;
    Rect board, boardNext;
    std::vector<Rect> boardTiles;
    std::vector<Rect> lighting, rest;
    Rect startColours;
    Rect end, again;  // "Terminar" on the game view, "Jugar de nuevo" on the results
};

std::vector<Rect> ChildRects(const Scene& scene, std::string_view parent) {
    std::vector<Rect> rects;
    for (auto& item : UiTree::Collect(scene))
        if (item.object->Parent() && item.object->Parent()->name() == parent)
            rects.push_back(item.rect);
    return rects;
}

Rect RectOf(const Scene& scene, std::string_view name) {
    for (auto& item : UiTree::Collect(scene))
        if (item.object->name() == name)
            return item.rect;
    return {};
}

HubLayout LayoutWithFourModules() {
    ManualClock clock;
    Engine engine(clock);  // with the default settings
    MemoryNetwork network;
    engine.Provide<LinkEndpointFactory>(network);
    Scene& scene = engine.GetScene();
    HubScreen::Parts hub = HubScreen::Make(scene);
    HubLayout layout;
    hub.count->text = std::to_string(4);  // (a literal here trips a GCC 12 -Wrestrict false alarm)
    hub.pairing->CreateModulesItems(*hub.count);
    layout.more = RectOf(scene, "Mas");
    layout.next = RectOf(scene, "Siguiente");
    layout.pairingTiles = ChildRects(scene, "Modulos");
    hub.pairing->Next();
    layout.board = RectOf(scene, "Fondo del tablero");
    layout.boardNext = RectOf(scene, "Continuar");
    layout.boardTiles = ChildRects(scene, "Tablero de modulos");
    hub.flow->ShowSettings();
    layout.lighting = ChildRects(scene, "Colores encendido");
    layout.rest = ChildRects(scene, "Colores reposo");
    layout.startColours = RectOf(scene, "Colores");
    hub.game->gameView->SetActive(true);
    layout.end = RectOf(scene, "Terminar");
    hub.game->gameView->SetActive(false);
    hub.game->resultsView->SetActive(true);
    layout.again = RectOf(scene, "Jugar de nuevo");
    return layout;
}

class HubWindowTest : public Testing::ProgramWindowTest {
  protected:
    HubWindowTest() : ProgramWindowTest("hub") {}
    static std::string At(Vector2 reference, int frame) {
        Vector2 w = ToWindow(reference);
        char text[64];
        std::snprintf(text, sizeof text, "%.1f,%.1f@%d", w.x, w.y, frame);
        return text;
    }
    // BRELLIX_KEEP_CAPTURES=FOLDER keeps the pictures (the README's come from there).
    Png Capture(const std::string& name) const {
        std::filesystem::path file = home / name;
        if (const char* keep = std::getenv("BRELLIX_KEEP_CAPTURES")) {
            std::error_code error;
            std::filesystem::copy_file(file, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
        return ReadPng(file);
    }
    // A sample of the picture at a reference point.
    static bool Shows(const Png& png, Vector2 reference, Color c) {
        Vector2 w = ToWindow(reference);
        return png.Is(w.x, w.y, c);
    }
    // A swatch shows its chosen mark: a white dot inside a dark ring.
    static bool Chosen(const Png& png, const Rect& swatch) {
        Vector2 c = swatch.center();
        return Shows(png, c, Color::White()) &&
               Shows(png, c + Vector2{swatch.width * 0.16f, 0}, Color{0.10f, 0.10f, 0.12f, 1});
    }
};

TEST_F(HubWindowTest, FourVirtualModulesArePairedTheBoardIsDraggedAndTheRememberedGameIsPlayed) {
    const HubLayout layout = LayoutWithFourModules();
    ASSERT_EQ(layout.pairingTiles.size(), 4u);
    ASSERT_EQ(layout.boardTiles.size(), 4u);
    ASSERT_EQ(layout.lighting.size(), HubLook::LightingColors.size());
    ASSERT_EQ(layout.rest.size(), HubLook::RestColors.size());
    const int port = Testing::FreeUdpPort();
    ASSERT_NE(port, 0);
    // What an earlier run left: a game of three lightings, third lighting colour, first rest one.
    std::filesystem::create_directories(home / ".config/brellix");
    std::ofstream(home / ".config/brellix/preferences.json")
        << R"({"ajustes.encendido": "2", "ajustes.reposo": "0", "ajustes.fin": 1,)"
        << R"( "ajustes.cantidad": "3", "ajustes.espera": 2, "ajustes.entre": 0})";

    std::vector<std::string> args{
        "--headless", "--fps",    "60",     "--window",           "600x800",
        "--screen",   "Central",  "--port", std::to_string(port), "--simulate",
        "4",          "--frames", "480",    "--pods-port",        "0"};
    auto add = [&](const char* option, std::string value) {
        args.push_back(option);
        args.push_back(std::move(value));
    };
    // "+" four times: four tiles.
    for (int frame : {10, 14, 18, 22})
        add("--click", At(layout.more.center(), frame));
    // One tile after another, each once the module before has answered and the loading panel is
    // gone, however long that takes on a loaded machine (the script waits without counting).
    for (int k = 0; k < 4; ++k) {
        const int frame = 70 + 60 * k;
        if (k > 0)
            add("--wait-hidden", "Cargando@" + std::to_string(frame));
        add("--click", At(layout.pairingTiles[k].center(), frame));
    }
    // Module 1 is being asked: the frame that took the click, before any answer can be in.
    add("--capture", (home / "central-emparejando.png").string() + "@70");
    add("--wait-hidden", "Cargando@300");
    add("--capture", (home / "central-emparejamiento.png").string() + "@300");
    add("--click", At(layout.next.center(), 310));
    // Module 1 to the lower right, module 4 to the lower left: press, move, release.
    const Vector2 target1{layout.board.x + 520, layout.board.y + 740};
    const Vector2 target4{layout.board.x + 130, layout.board.y + 740};
    auto drag = [&](Vector2 from, Vector2 to, int frame) {
        add("--press", At(from, frame));
        for (int step = 1; step <= 3; ++step)
            add("--move", At(from + (to - from) * (step / 3.0f), frame + 4 * step));
        add("--release", At(to, frame + 20));
    };
    drag(layout.boardTiles[0].center(), target1, 330);
    drag(layout.boardTiles[3].center(), target4, 360);
    add("--capture", (home / "central-tablero.png").string() + "@395");
    add("--click", At(layout.boardNext.center(), 405));
    add("--capture", (home / "central-ajustes.png").string() + "@430");
    add("--click", At(layout.startColours.center(), 440));
    // The game the frame after it started, then its results once they show.
    add("--capture", (home / "central-juego.png").string() + "@441");
    add("--wait-shown", "Jugar de nuevo@460");
    add("--capture", (home / "central-resultados.png").string() + "@460");

    ASSERT_EQ(RunProgram(home, args), 0);
    std::string log = ReadText(home / ".local/state/brellix/brellix.log");
    for (int m = 1; m <= 4; ++m) {
        char line[64];
        std::snprintf(line, sizeof line, "módulo %d: conectado a 127.0.0.1:%d", m, port);
        EXPECT_NE(log.find(line), std::string::npos) << log;
    }

    // While module 1 is asked, the loading panel covers the tiles.
    Png asking = Capture("central-emparejando.png");
    ASSERT_EQ(asking.width, Width);
    EXPECT_FALSE(
        Shows(asking, layout.pairingTiles[1].min() + Vector2{5, 60}, HubLook::TileUnpaired));
    EXPECT_FALSE(Shows(asking, layout.pairingTiles[1].min() + Vector2{5, 60}, HubLook::TilePaired));

    // Every tile's frame shows the paired colour, and "Siguiente" is usable.
    Png paired = Capture("central-emparejamiento.png");
    ASSERT_EQ(paired.width, Width);
    for (const Rect& tile : layout.pairingTiles)
        EXPECT_TRUE(Shows(paired, tile.min() + Vector2{5, tile.height / 2}, HubLook::TilePaired))
            << tile.x << "," << tile.y;
    EXPECT_TRUE(Shows(paired, layout.next.min() + Vector2{20, 20}, UiFactory::ButtonColor));

    // Modules 1 and 4 left their grid cells for where they were dropped; 2 and 3 stayed.
    Png board = Capture("central-tablero.png");
    ASSERT_EQ(board.width, Width);
    const float frame = layout.boardTiles[0].width / 2 - 5;  // from a centre into the frame
    for (Vector2 dropped : {target1, target4})
        EXPECT_TRUE(Shows(board, dropped - Vector2{frame, 0}, HubLook::TileBoard))
            << dropped.x << "," << dropped.y;
    for (int k : {0, 3})
        EXPECT_TRUE(Shows(board, layout.boardTiles[k].center(), HubLook::BoardColor)) << k;
    for (int k : {1, 2})
        EXPECT_TRUE(Shows(board, layout.boardTiles[k].min() + Vector2{5, 70}, HubLook::TileBoard))
            << k;

    // The settings: both palettes in their colours, one initial choice in each, never at the
    // same position.
    Png settings = Capture("central-ajustes.png");
    ASSERT_EQ(settings.width, Width);
    int lightingChosen = -1, restChosen = -1, chosenCount = 0;
    for (std::size_t i = 0; i < layout.lighting.size(); ++i) {
        const Rect& swatch = layout.lighting[i];
        EXPECT_TRUE(Shows(settings, swatch.min() + Vector2{12, 12}, HubLook::LightingColors[i]))
            << i;
        if (Chosen(settings, swatch)) {
            lightingChosen = static_cast<int>(i);
            ++chosenCount;
        }
    }
    for (std::size_t i = 0; i < layout.rest.size(); ++i) {
        const Rect& swatch = layout.rest[i];
        EXPECT_TRUE(Shows(settings, swatch.min() + Vector2{12, 12}, HubLook::RestColors[i])) << i;
        if (Chosen(settings, swatch)) {
            restChosen = static_cast<int>(i);
            ++chosenCount;
        }
    }
    EXPECT_EQ(chosenCount, 2);
    EXPECT_EQ(lightingChosen, 2) << "the remembered colours";
    EXPECT_EQ(restChosen, 0);

    // The remembered game, by count: it runs, then its results show.
    Png game = Capture("central-juego.png");
    ASSERT_EQ(game.width, Width);
    EXPECT_TRUE(Shows(game, layout.end.min() + Vector2{20, 20}, HubLook::ErrorColor));
    Png results = Capture("central-resultados.png");
    ASSERT_EQ(results.width, Width);
    EXPECT_TRUE(Shows(results, layout.again.min() + Vector2{20, 20}, UiFactory::ButtonColor));
}

// Four modules of the coach's own (outside the program, on the real link) and the window opened
// as the launcher opens it, with nothing asked for: the tiles pair those four and no virtual
// module joins.
TEST_F(HubWindowTest, TheLaunchersWindowPairsTheModulesThatAreThereAndNoVirtualOnes) {
    const HubLayout layout = LayoutWithFourModules();
    ASSERT_EQ(layout.pairingTiles.size(), 4u);
    const int port = Testing::FreeUdpPort();
    ASSERT_NE(port, 0);
    MonotonicClock clock;
    EnetEndpointFactory enet(clock);
    Testing::BareModules outside;
    ASSERT_TRUE(Testing::StartBareModules(outside, 4, port, enet, clock));

    int central = 0;
    for (const AppScreens::Screen& screen : AppScreens::All()) {
        if (screen.name == HubScreen::Name)
            break;
        central += !screen.menuLabel.empty();
    }
    std::vector<std::string> args{
        "--headless", "--window",           "600x800",     "--fps", "60", "--frames", "420",
        "--port",     std::to_string(port), "--pods-port", "0"};
    auto add = [&](const char* option, std::string value) {
        args.push_back(option);
        args.push_back(std::move(value));
    };
    add("--click", At(StartScreen::EntryRect(central).center(), 20));
    for (int frame : {40, 44, 48, 52})
        add("--click", At(layout.more.center(), frame));
    for (int k = 0; k < 4; ++k)
        add("--click", At(layout.pairingTiles[k].center(), 90 + 60 * k));
    add("--capture", (home / "central-modulos-propios.png").string() + "@400");
    const pid_t program = Testing::SpawnProgram(BRELLIX_PROGRAM, args, home);
    ASSERT_GT(program, 0);
    // The modules run beside the program as hardware does, each answering its pairing request.
    std::vector<int> askedAs(outside.size(), 0);
    int status = -1;
    Testing::WaitFor(
        [&] {
            for (std::size_t m = 0; m < outside.size(); ++m) {
                Testing::BareModule& module = *outside[m];
                const std::size_t before = module.Received().size();
                module.Pump();
                for (std::size_t i = before; i < module.Received().size(); ++i) {
                    const std::uint64_t word = module.Received()[i];
                    if (LinkMessage::CodeOf(word) == static_cast<std::uint8_t>(NetCode::Pairing) &&
                        LinkMessage::PayloadOf(word) > 0) {
                        askedAs[m] = static_cast<int>(LinkMessage::PayloadOf(word));
                        module.Reply(NetCode::Pairing);
                    }
                }
            }
            int wstatus = 0;
            if (waitpid(program, &wstatus, WNOHANG) != program)
                return false;
            status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
            return true;
        },
        60);
    if (status == -1 && kill(program, SIGKILL) == 0)
        waitpid(program, nullptr, 0);
    ASSERT_EQ(status, 0);

    std::string log = ReadText(home / ".local/state/brellix/brellix.log");
    EXPECT_EQ(log.find("virtual"), std::string::npos) << log;
    EXPECT_EQ(log.find("Simulado"), std::string::npos) << log;
    // Each outside module was asked for one tile's number, every tile for one of them.
    std::vector<int> numbers = askedAs;
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4})) << log;
    Png paired = Capture("central-modulos-propios.png");
    ASSERT_EQ(paired.width, Width);
    for (const Rect& tile : layout.pairingTiles)
        EXPECT_TRUE(Shows(paired, tile.min() + Vector2{5, tile.height / 2}, HubLook::TilePaired))
            << tile.x << "," << tile.y;
}

}  // namespace
}  // namespace Brellix
