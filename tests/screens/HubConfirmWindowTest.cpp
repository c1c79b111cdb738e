#include "HubWindowFixture.h"
#include "StoredHistory.h"

namespace Brellix {
namespace {

namespace fs = std::filesystem;

// Where the hub stands when the coach tries to leave it.
enum class State {
    PairingEmpty,   // no module paired yet
    PairingPaired,  // a module paired
    Board,          // the layout board
    Settings,       // the game settings
    GameRunning,    // a game being played
    ResultsUnkept,  // results that no history keeps and nobody shared
    ResultsKept,    // results the history keeps
    PhonePanel,     // "Añadir teléfono" open over the pairing panel
    CoachPanel,     // the coach's console open over the settings
};
enum class Exit { Back, Escape, CloseWindow };

struct ExitCase {
    State state;
    Exit exit;
    bool asks;
};

void PrintTo(const ExitCase& c, std::ostream* out) {
    static const char* states[] = {"emparejamiento vacío",
                                   "emparejado",
                                   "tablero",
                                   "ajustes",
                                   "juego en marcha",
                                   "resultados sin guardar",
                                   "resultados en el historial",
                                   "añadir teléfono",
                                   "consola del entrenador"};
    static const char* exits[] = {"Volver", "Escape", "cerrar la ventana"};
    *out << states[static_cast<int>(c.state)] << " × " << exits[static_cast<int>(c.exit)];
}

// The one confirmation rule, every way out of every state: a question exactly when something
// would be lost (a running game, results kept nowhere, the pairing when the hub or the program
// is left), and otherwise the way out is taken at once.
class HubExitTest : public HubWindowFixture, public ::testing::WithParamInterface<ExitCase> {
  protected:
    fs::path folder =
        fs::temp_directory_path() / ("brellix-hub-exit-" + std::to_string(::getpid()));

    void TearDown() override {
        HubWindowFixture::TearDown();
        fs::remove_all(folder);
    }
    // The panel on top in `state`, whose "Volver" is pressed.
    std::string Reach(State state) {
        if (state == State::ResultsKept)
            hub.game->history->location = (folder / "historial.sqlite3").string();
        switch (state) {
            case State::PairingEmpty:
                return "Emparejamiento";
            case State::PhonePanel:
                Click("Emparejamiento/Añadir teléfono");
                EXPECT_TRUE(Shown("Añadir teléfono"));
                return "";
            case State::PairingPaired:
                Click("Emparejamiento/Mas");
                Pair(0);
                return "Emparejamiento";
            case State::Board:
                for (int k = 0; k < moduleCount; ++k)
                    Click("Emparejamiento/Mas");
                for (int k = 0; k < moduleCount; ++k)
                    Pair(k);
                Click("Emparejamiento/Siguiente");
                return "Tablero";
            default:
                break;
        }
        PairAllAndShowSettings();
        if (state == State::Settings)
            return "Ajustes";
        if (state == State::CoachPanel) {
            hub.coach.panel->GetObject().SetActive(true);  // as its button opens it
            StepFrames(2);
            return "";
        }
        Click("Ajustes/Colores");
        EXPECT_TRUE(hub.game->game() && hub.game->game()->running()) << GameError();
        if (state == State::GameRunning)
            return "Partida";
        Click("Partida/Terminar");
        EXPECT_TRUE(Shown("Resultados del juego"));
        return "Resultados del juego";
    }
    void CloseWindow() {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        StepFrames(2);
    }
};

TEST_P(HubExitTest, AsksExactlyWhenSomethingWouldBeLost) {
    const ExitCase& c = GetParam();
    const std::string panel = Reach(c.state);
    ASSERT_FALSE(Shown("Confirmar"));
    switch (c.exit) {
        case Exit::Back:
            Click(panel + "/Volver");
            break;
        case Exit::Escape:
            Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            StepFrames(2);
            break;
        case Exit::CloseWindow:
            CloseWindow();
            break;
    }
    EXPECT_EQ(Shown("Confirmar"), c.asks);
    if (c.exit == Exit::CloseWindow) {
        EXPECT_EQ(engine.QuitRequested(), !c.asks);
    }
    if (c.state == State::PhonePanel && c.exit == Exit::Escape) {
        EXPECT_FALSE(Shown("Añadir teléfono")) << "the innermost panel closes first";
        EXPECT_TRUE(Shown("Emparejamiento"));
    }
    if (c.state == State::CoachPanel && c.exit == Exit::Escape) {
        EXPECT_FALSE(hub.coach.panel->GetObject().activeSelf()) << "the innermost panel first";
        EXPECT_TRUE(Shown("Ajustes"));
    }
    if (c.asks) {
        // "Cancelar" leaves everything as it was.
        Click("Confirmar/Caja/Cancelar");
        EXPECT_FALSE(Shown("Confirmar"));
        EXPECT_FALSE(engine.QuitRequested());
        if (c.state == State::GameRunning) {
            EXPECT_TRUE(hub.game->game()->running());
        }
    }
}

std::vector<ExitCase> EveryExitOfEveryState() {
    using enum State;
    using enum Exit;
    return {
        {PairingEmpty, Back, false},
        {PairingEmpty, Escape, false},
        {PairingEmpty, CloseWindow, false},
        {PairingPaired, Back, true},
        {PairingPaired, Escape, true},
        {PairingPaired, CloseWindow, true},
        {Board, Back, false},
        {Board, Escape, false},
        {Board, CloseWindow, true},
        {Settings, Back, false},
        {Settings, Escape, false},
        {Settings, CloseWindow, true},
        {GameRunning, Back, true},
        {GameRunning, Escape, true},
        {GameRunning, CloseWindow, true},
        {ResultsUnkept, Back, true},
        {ResultsUnkept, Escape, true},
        {ResultsUnkept, CloseWindow, true},
        {ResultsKept, Back, false},
        {ResultsKept, Escape, false},
        {ResultsKept, CloseWindow, true},  // the pairing would still be lost
        {PhonePanel, Escape, false},
        {PhonePanel, CloseWindow, false},
        {CoachPanel, Escape, false},
        {CoachPanel, CloseWindow, true},  // open over the settings: the pairing would be lost
    };
}

INSTANTIATE_TEST_SUITE_P(Table, HubExitTest, ::testing::ValuesIn(EveryExitOfEveryState()));

// What is typed on the results goes with its own game, whichever way the panel is left, and
// never into the next one.
class HubTypedTest : public HubWindowFixture {
  protected:
    fs::path folder =
        fs::temp_directory_path() / ("brellix-hub-typed-" + std::to_string(::getpid()));

    void SetUp() override {
        HubWindowFixture::SetUp();
        hub.game->history->location = (folder / "historial.sqlite3").string();
    }
    void TearDown() override {
        HubWindowFixture::TearDown();
        fs::remove_all(folder);
    }
    Testing::StoredHistory Stored() {
        hub.game->history->Settle();
        return Testing::StoredHistory::Read(folder / "historial.sqlite3");
    }
    void PlayOne(const std::string& start) {
        Click(start);
        ASSERT_TRUE(hub.game->game() && hub.game->game()->running()) << GameError();
        Click("Partida/Terminar");
        ASSERT_TRUE(Shown("Resultados del juego"));
    }
    // Types into a field without leaving it: the edit has not ended when the coach moves on.
    void TypeOnly(const std::string& path, const char* text) {
        Click(path);
        Testing::PushText(text);
        StepFrames(2);
    }
};

TEST_F(HubTypedTest, TheDescriptionGoesWithItsGameAndNeverIntoTheNext) {
    PairAllAndShowSettings();
    PlayOne("Ajustes/Colores");
    TypeOnly("Resultados del juego/Resultados/Nombre", "Ana");
    TypeOnly("Resultados del juego/Resultados/Descripcion", "Primera serie");
    Click("Resultados del juego/Ajustes");  // left while the description is still being edited
    ASSERT_TRUE(Shown("Ajustes"));

    PlayOne("Ajustes/Colores");
    EXPECT_EQ(hub.game->scoreboard->descriptionInput->text, "") << "the field starts empty";
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);  // left by the back key, nothing typed
    StepFrames(2);
    ASSERT_TRUE(Shown("Ajustes"));

    const Testing::StoredHistory kept = Stored();
    ASSERT_EQ(kept.sessions.size(), 2u);
    EXPECT_EQ(kept.sessions[0].description, "Primera serie");
    EXPECT_EQ(kept.sessions[0].athlete, "Ana");
    EXPECT_EQ(kept.sessions[1].description, "") << "no other game's text";
    EXPECT_EQ(kept.sessions[1].athlete, "Ana") << "the athlete plays on";
    EXPECT_EQ(kept.athletes, 1) << "no athlete for a name half typed";
}

}  // namespace
}  // namespace Brellix
