#include <algorithm>

#include "HubWindowFixture.h"
#include "link/LinkMessage.h"
#include "platform/files/ScopedEnv.h"
#include "platform/storage/PreferenceStore.h"
#include "screens/HubBoardMemory.h"
#include "screens/HubLook.h"

namespace Brellix {
namespace {

// The board during a game, in the real window: what each tile shows is what its module was
// sent, and the colours the drill is played in are named.
class HubBoardWindowTest : public HubWindowFixture {
  protected:
    HubBoardWindowTest() { moduleCount = 3; }

    ModuleItem& Tile(int k) { return *hub.board->modulesItems()[static_cast<std::size_t>(k - 1)]; }
    // A point on tile k's frame, outside its plate; and one on the plate, clear of every text.
    Vector2 OnFrame(int k) {
        const Rect tile = RectTransform::Of(Tile(k).GetObject()).WorldRect();
        return {tile.x + tile.width * 0.04f, tile.center().y};
    }
    Vector2 OnPlate(int k) {
        const Rect tile = RectTransform::Of(Tile(k).GetObject()).WorldRect();
        return {tile.x + tile.width * 0.15f, tile.center().y};
    }
    // The last word module k was sent with `code`, or none.
    std::optional<std::uint64_t> LastSent(int k, NetCode code) {
        const auto& words = modules[static_cast<std::size_t>(k - 1)]->Received();
        for (auto word = words.rbegin(); word != words.rend(); ++word) {
            if (LinkMessage::CodeOf(*word) == static_cast<std::uint8_t>(code))
                return LinkMessage::PayloadOf(*word);
        }
        return std::nullopt;
    }
    void Start(GameMode mode) {
        SdlEvents::PushClick(
            RectTransform::Of(hub.game->StartButton(mode)->GetObject()).WorldRect().center());
        StepFrames(3);
        ASSERT_NE(hub.game->game(), nullptr) << GameError();
        ASSERT_TRUE(hub.game->game()->running());
    }
};

struct SymbolCase {
    GameMode mode;
    NetCode code;
};

class HubBoardSymbolTest : public HubBoardWindowTest,
                           public ::testing::WithParamInterface<SymbolCase> {};

TEST_P(HubBoardSymbolTest, EachTileShowsItsModulesSymbolAndTheTargetIsMarked) {
    const SymbolCase& c = GetParam();
    PairAllAndShowSettings();
    Start(c.mode);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(PumpUntil([&] { return hub.game->game()->indexPending() >= 1; }));
        StepFrames(2);
        const int target = hub.game->game()->indexPending();
        const Testing::Png png = Picture();
        for (int k = 1; k <= moduleCount; ++k) {
            const std::optional<std::uint64_t> sent = LastSent(k, c.code);
            ASSERT_TRUE(sent) << "module " << k;
            const std::string symbol = c.mode == GameMode::Letras
                                           ? std::string(1, static_cast<char>(*sent))
                                           : std::to_string(*sent);
            EXPECT_EQ(DrawnText(*Tile(k).idLabel->GetObject().Parent()->Find("Numero")), symbol)
                << "tile " << k;
            EXPECT_EQ(DrawnText(*Tile(k).GetObject().Find("Numero del modulo")), std::to_string(k))
                << "tile " << k << " keeps its number in a corner";
            const Vector2 frame = OnFrame(k);
            EXPECT_TRUE(
                png.Is(frame.x, frame.y, k == target ? HubLook::TileBoardOn : HubLook::TileBoard))
                << "tile " << k << (k == target ? " is the target" : " is not the target");
        }
        modules[static_cast<std::size_t>(target - 1)]->Reply(c.code);
        ASSERT_TRUE(PumpUntil([&] { return hub.game->game()->indexPending() == -1; }));
        StepFrames(2);
        // Every module was put out: every tile shows its number again, none marked.
        for (int k = 1; k <= moduleCount; ++k) {
            EXPECT_EQ(DrawnText(*Tile(k).GetObject().Find("Numero")), std::to_string(k));
            EXPECT_EQ(DrawnText(*Tile(k).GetObject().Find("Numero del modulo")), std::nullopt);
        }
        Step(1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, HubBoardSymbolTest,
                         ::testing::Values(SymbolCase{GameMode::Letras, NetCode::LetterGame},
                                           SymbolCase{GameMode::Numeros, NetCode::NumberGame}),
                         [](const auto& info) {
                             return info.param.mode == GameMode::Letras ? "Letras" : "Numeros";
                         });

TEST_F(HubBoardWindowTest, InManualOnlyTheTileLitNowShowsItsColour) {
    PairAllAndShowSettings();
    const auto& colours = hub.settings->colorOnPalette->items();
    colours[0]->SetIsOn(true);
    for (std::size_t i = 1; i < colours.size(); ++i)
        colours[i]->SetIsOn(false);
    Start(GameMode::Manual);
    const Color lit = HubLook::LightingColors[0];
    for (int k : {2, 3}) {
        SCOPED_TRACE(k);
        Click("Tablero/Tablero de modulos/Module Item 0" + std::to_string(k - 1));
        ASSERT_EQ(hub.game->game()->indexPending(), k);
        Testing::Png png = Picture();
        // The lit tile is filled with its module's colour; the others keep their white plate.
        for (int other = 1; other <= moduleCount; ++other) {
            const Vector2 plate = OnPlate(other);
            EXPECT_TRUE(png.Is(plate.x, plate.y, other == k ? lit : Color::White()))
                << "tile " << other;
        }
        modules[static_cast<std::size_t>(k - 1)]->Reply(NetCode::ColorGame);
        ASSERT_TRUE(PumpUntil([&] { return hub.game->game()->indexPending() == -1; }));
        png = Picture();
        const Vector2 plate = OnPlate(k);
        EXPECT_TRUE(png.Is(plate.x, plate.y, Color::White())) << "out with its module";
    }
}

TEST_F(HubBoardWindowTest, TheDrillsColoursAreNamedOverTheBoard) {
    PairAllAndShowSettings();
    auto& colours = hub.settings->colorOnPalette->items();
    colours[2]->SetIsOn(true);
    colours[3]->SetIsOn(true);
    for (std::size_t i : {0, 1, 4, 5})
        colours[i]->SetIsOn(false);
    Start(GameMode::IrNoIr);
    StepFrames(2);
    EXPECT_EQ(DrawnText(*hub.game->ruleText->GetObject().Parent()->Find("Regla")),
              "Ir: verde · No ir: amarillo (déjelo pasar)");
}

TEST_F(HubBoardWindowTest, APairedModuleThatStopsIsShownDisconnectedNotPaired) {
    for (int k = 0; k < moduleCount; ++k)
        Click("Emparejamiento/Mas");
    for (int k = 0; k < moduleCount; ++k)
        Pair(k);
    ModuleItem& second = *hub.pairing->modulesItems()[1];
    const Vector2 plate = RectTransform::Of(second.GetObject()).WorldRect().center();
    modules[1]->Endpoint().Stop();
    ASSERT_TRUE(PumpUntil([&] { return hub.server->clients().Count() == moduleCount - 1; }));
    StepFrames(2);
    const Testing::Png png = Picture();
    EXPECT_TRUE(DrawnText(*second.disconnectedMark->Find("Texto")))
        << "the tile says its module is gone";
    const Rect frame = RectTransform::Of(second.GetObject()).WorldRect();
    EXPECT_TRUE(png.Is(frame.x + frame.width * 0.04f, plate.y, ModuleItem::ColorDisconnected));
    EXPECT_FALSE(DrawnText(*hub.pairing->modulesItems()[0]->disconnectedMark->Find("Texto")));
}

// The board as the coach left it: a count changed on the way keeps the places of the tiles that
// stay, and each count has its own places, kept in the preferences.
class HubBoardMemoryWindowTest : public HubBoardWindowTest {
  protected:
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("brellix-board-memory-" + std::to_string(::getpid()));
    Testing::ScopedEnv config{"XDG_CONFIG_HOME", folder.string()};

    HubScreen::Parts MakeScreen() override { return HubScreen::MakeRemembering(scene()); }
    void TearDown() override {
        HubBoardWindowTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    Vector2 Place(int k) { return RectTransform::Of(Tile(k).GetObject()).localPosition; }
    void Drag(int k, Vector2 to) {
        const Vector2 from = RectTransform::Of(Tile(k).GetObject()).WorldRect().center();
        SdlEvents::PushPointer(SdlEvents::PointerAction::Press, from);
        StepFrames(2);
        for (int step = 1; step <= 3; ++step) {
            SdlEvents::PushPointer(SdlEvents::PointerAction::Move,
                                   from + (to - from) * (static_cast<float>(step) / 3));
            StepFrames(2);
        }
        SdlEvents::PushPointer(SdlEvents::PointerAction::Release, to);
        StepFrames(3, 0.2);
    }
    void PairTiles(int count) {
        for (int k = 0; k < count; ++k) {
            if (!hub.pairing->modulesItems()[static_cast<std::size_t>(k)]->isOn())
                Pair(k);
        }
        Click("Emparejamiento/Siguiente");
        StepFrames(2);
    }
};

TEST_F(HubBoardMemoryWindowTest, ACountChangeKeepsThePlacesAndEachCountHasItsOwn) {
    for (int k = 0; k < 2; ++k)
        Click("Emparejamiento/Mas");
    PairTiles(2);
    Drag(1, {500, 900});
    const Vector2 two = Place(1);
    EXPECT_NEAR(two.x, 500, 1);

    // Three modules: the first two stay where they were put, the third takes its grid cell.
    Click("Tablero/Volver");
    Click("Emparejamiento/Mas");
    PairTiles(3);
    EXPECT_NEAR(Place(1).x, two.x, 1) << "a new count does not reset the layout";
    EXPECT_NEAR(Place(1).y, two.y, 1);
    Drag(1, {200, 1000});
    EXPECT_NEAR(Place(1).x, 200, 1);

    // Back to two: the two-tile board's own places, not the three-tile board's.
    Click("Tablero/Volver");
    Click("Emparejamiento/Menos");
    PairTiles(2);
    EXPECT_NEAR(Place(1).x, two.x, 1);
    EXPECT_NEAR(Place(1).y, two.y, 1);
    EXPECT_EQ(PreferenceStore().GetInt(HubBoardMemory::CountKey), 2);
}

}  // namespace
}  // namespace Brellix

namespace Brellix {
namespace {

// However a game stops lighting (the coach pauses it, it ends, every module drops out and comes
// back), the board shows the modules as they are: at rest, no colour, no symbol, nothing marked.
enum class Halt { CoachPause, End, AllLostAndBack };

struct RestCase {
    GameMode mode;
    Halt halt;
};

class HubBoardRestTest : public HubBoardWindowTest, public ::testing::WithParamInterface<RestCase> {
  protected:
    bool AnyTileShowsTheGame() {
        for (int k = 1; k <= moduleCount; ++k) {
            if (Tile(k).isOn() || !Tile(k).symbol().empty())
                return true;
        }
        return false;
    }
    void Halt(enum Halt halt) {
        switch (halt) {
            case Halt::CoachPause:
                hub.game->game()->Pausar();
                break;
            case Halt::End:
                // A person's pause after the start: a click on the spot of the drill's button
                // right after it would be the rest of a double click.
                StepFrames(3, 0.2);
                Click("Partida/Terminar");
                ASSERT_TRUE(Shown("Resultados del juego"));
                Click("Resultados del juego/Ajustes");
                if (Shown("Confirmar"))  // results kept nowhere: the coach agrees to leave them
                    Click("Confirmar/Caja/Aceptar");
                Click("Ajustes/Volver");
                ASSERT_TRUE(Shown("Tablero"));
                break;
            case Halt::AllLostAndBack: {
                std::vector<int> ports;
                for (auto& module : modules) {
                    ports.push_back(module->LocalPort());
                    module->Endpoint().Stop();
                }
                ASSERT_TRUE(PumpUntil([&] { return hub.server->clients().Count() == 0; }));
                for (std::size_t k = 0; k < modules.size(); ++k)
                    ASSERT_TRUE(modules[k]->Start(Config::AppPort(), ports[k]));
                ASSERT_TRUE(
                    PumpUntil([&] { return hub.server->clients().Count() == moduleCount; }));
                break;
            }
        }
        StepFrames(3);
    }
};

TEST_P(HubBoardRestTest, TheBoardShowsTheModulesAtRest) {
    const RestCase& c = GetParam();
    PairAllAndShowSettings();
    // As many colours as the drill tells apart.
    const auto& colours = hub.settings->colorOnPalette->items();
    const std::size_t used = static_cast<std::size_t>(DrillCatalog::Of(c.mode).colours);
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i]->SetIsOn(i < std::max<std::size_t>(used, 1));
    Start(c.mode);
    ASSERT_TRUE(PumpUntil([&] { return AnyTileShowsTheGame(); }));
    StepFrames(2);
    Halt(c.halt);
    const Testing::Png png = Picture();
    for (int k = 1; k <= moduleCount; ++k) {
        SCOPED_TRACE(k);
        const Vector2 plate = OnPlate(k), frame = OnFrame(k);
        EXPECT_TRUE(png.Is(plate.x, plate.y, Color::White())) << "no colour on the plate";
        EXPECT_TRUE(png.Is(frame.x, frame.y, HubLook::TileBoard)) << "the frame at rest";
        EXPECT_EQ(DrawnText(*Tile(k).GetObject().Find("Numero")), std::to_string(k));
        EXPECT_EQ(DrawnText(*Tile(k).GetObject().Find("Numero del modulo")), std::nullopt);
    }
}

std::vector<RestCase> RestCases() {
    std::vector<RestCase> cases;
    for (GameMode mode : {GameMode::Colores, GameMode::Letras, GameMode::IrNoIr, GameMode::Todos,
                          GameMode::Foco, GameMode::Memoria, GameMode::Duelo}) {
        for (Halt halt : {Halt::CoachPause, Halt::End, Halt::AllLostAndBack})
            cases.push_back({mode, halt});
    }
    return cases;
}

std::string RestCaseName(const ::testing::TestParamInfo<RestCase>& info) {
    static constexpr const char* Halts[] = {"Pausa", "Fin", "TodosVuelven"};
    std::string name(DrillCatalog::Of(info.param.mode).name);
    std::replace(name.begin(), name.end(), '-', '_');
    return name + "_" + Halts[static_cast<int>(info.param.halt)];
}

INSTANTIATE_TEST_SUITE_P(Drills, HubBoardRestTest, ::testing::ValuesIn(RestCases()), RestCaseName);

}  // namespace
}  // namespace Brellix
