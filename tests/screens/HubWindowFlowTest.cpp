#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/desktop/SdlKeyboard.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "screens/ConfirmPanel.h"
#include "screens/HubFlow.h"
#include "screens/HubScreen.h"
#include "support/BareModule.h"
#include "support/LinkSettings.h"
#include "support/NetworkTest.h"
#include "support/Pumping.h"

namespace Brellix {
namespace {

// The hub screen in a real headless window at the reference size, worked only through SDL
// events (clicks, keys, typed text) as a coach's mouse and keyboard would, against two bare
// modules on the in-memory network that answer when the test says so. The game clock is the manual
// one.
class HubWindowFlowTest : public Testing::NetworkTest {
  protected:
    std::unique_ptr<Desktop> desktop;
    HubScreen::Parts hub;
    Testing::BareModules modules;  // in the hub's order

    void SetUp() override {
        Input::Reset();
        desktop = Testing::OpenHeadlessWindow(engine);
        ASSERT_TRUE(desktop);
        Testing::ResetLinkSettings();
        const int port = Config::AppPort();
        hub = HubScreen::Make(scene());
        StepFrames(2);
        for (int k = 0; k < 2; ++k) {  // one at a time: the hub numbers them in this order
            modules.push_back(std::make_unique<Testing::BareModule>(network, clock));
            ASSERT_TRUE(modules.back()->Start(port));
            ASSERT_TRUE(PumpUntil([&] { return hub.server->clients().Count() == k + 1; }));
        }
    }
    void TearDown() override {
        engine.Shutdown();
        desktop.reset();
        Input::Reset();
        Config::Reset();
    }

    // The modules run beside the hub, as hardware does, through every frame.
    void BeforeFrame() override { Testing::PumpAll(modules); }
    bool PumpUntil(const std::function<bool()>& done) {
        return Testing::PumpUntil([this] { Step(0); }, done);
    }
    Object& Find(const std::string& path) {
        Object* found = scene().FindRoot(HubScreen::Name)->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    Vector2 Centre(const std::string& path) {
        return RectTransform::Of(Find(path)).WorldRect().center();
    }
    // A click, then a person's pause before the next (longer than a double click's).
    void Click(const std::string& path) {
        SdlEvents::PushClick(Centre(path));
        StepFrames(3);
        StepFrames(3, 0.2);
    }
    // Two clicks on one spot a tenth of a second apart.
    void DoubleClick(const std::string& path) {
        const Vector2 at = Centre(path);
        SdlEvents::PushClick(at);
        StepFrames(6);
        SdlEvents::PushClick(at);
        StepFrames(6);
        StepFrames(3, 0.2);
    }
    void Key(SDL_Keycode key, SDL_Scancode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            Testing::PushKeyEvent(type, key, code);
            Step();
        }
    }
    // Clicks a field, empties it with the keyboard, types `text` and leaves it with Return.
    void TypeInto(const std::string& path, const char* text) {
        Click(path);
        for (int i = 0; i < 4; ++i)
            Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        Testing::PushText(text);
        StepFrames(2);
        Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
        StepFrames(2);
    }
    bool Shown(const std::string& path) { return Find(path).ActiveInHierarchy(); }
    std::string GameError() { return hub.game->errorText->text; }

    // Module k answers the pairing request it holds.
    void Pair(int k) {
        Click("Emparejamiento/Modulos/Module Item " + std::string("0") + std::to_string(k));
        Testing::BareModule& module = *modules[static_cast<std::size_t>(k)];
        ASSERT_TRUE(PumpUntil([&] { return !module.Received().empty(); }));
        module.Reply(NetCode::Pairing);
        ASSERT_TRUE(PumpUntil([&] { return !hub.pairing->IsPairing(); }));
        StepFrames(3, 0.2);
    }
    // The lit target's module touches it.
    void TouchTarget() {
        GameManager* game = hub.game->game();
        ASSERT_TRUE(game && game->indexPending() >= 1);
        const std::size_t before = game->secuencias().size();
        modules[static_cast<std::size_t>(game->indexPending() - 1)]->Reply(NetCode::ColorGame);
        ASSERT_TRUE(PumpUntil([&] { return game->secuencias().size() > before; }));
    }
};

TEST_F(HubWindowFlowTest, DoubleClicksBackButtonsConfirmationAndImpossibleSettings) {
    Click("Emparejamiento/Mas");
    Click("Emparejamiento/Mas");
    ASSERT_EQ(hub.pairing->modulesItems().size(), 2u);
    Pair(0);
    Pair(1);

    // A double click on "Siguiente" shows the board and stops there: "Continuar" sits under
    // the second click.
    DoubleClick("Emparejamiento/Siguiente");
    EXPECT_TRUE(Shown("Tablero"));
    StepFrames(30);
    EXPECT_TRUE(Shown("Tablero")) << "the board was not skipped";
    EXPECT_FALSE(Shown("Ajustes"));

    // "Volver" goes back one panel, pairing kept; on again, then to the settings.
    Click("Tablero/Volver");
    EXPECT_TRUE(Shown("Emparejamiento"));
    EXPECT_TRUE(hub.pairing->CheckIfAllModulesActives());
    Click("Emparejamiento/Siguiente");
    Click("Tablero/Continuar");
    StepFrames(3, ScoreboardUI::CaptureDelay);
    ASSERT_TRUE(Shown("Ajustes"));

    // Impossible settings are refused with their lines, and nothing starts.
    TypeInto("Ajustes/Grupo tiempo/Duracion/Minutos", "999");
    Click("Ajustes/Colores");
    EXPECT_EQ(GameError(), "Duración: los minutos van de 0 a 99");
    EXPECT_TRUE(Shown("Ajustes"));
    EXPECT_EQ(hub.game->game(), nullptr);
    Click("Ajustes/Modos/Por cantidad");
    TypeInto("Ajustes/Grupo cantidad/Cantidad", "0");
    Click("Ajustes/Colores");
    EXPECT_EQ(GameError(), GameSettings::CountNotPositive);
    EXPECT_EQ(hub.game->game(), nullptr);

    TypeInto("Ajustes/Grupo cantidad/Cantidad", "2");
    Click("Ajustes/Colores");
    ASSERT_NE(hub.game->game(), nullptr) << GameError();
    GameManager& game = *hub.game->game();
    ASSERT_TRUE(game.running());

    // Leaving a running game asks; "Cancelar" keeps it.
    Click("Partida/Volver");
    ASSERT_TRUE(Shown("Confirmar"));
    EXPECT_EQ(Find("Confirmar/Caja/Pregunta").GetComponent<Text>()->text, HubFlow::AskEndGame);
    Click("Confirmar/Caja/Cancelar");
    EXPECT_FALSE(Shown("Confirmar"));
    EXPECT_TRUE(game.running());

    TouchTarget();
    Step(1.0);
    TouchTarget();
    StepFrames(3);
    ASSERT_FALSE(game.running());
    ASSERT_TRUE(Shown("Resultados del juego"));
    const std::size_t listed = hub.game->scoreboard->Items().size();
    ASSERT_EQ(listed, 2u);

    // A double click on "Jugar de nuevo" plays again and nothing more: the second click does
    // not press "Terminar", so no empty game replaces the results.
    DoubleClick("Resultados del juego/Jugar de nuevo");
    EXPECT_TRUE(Shown("Partida"));
    EXPECT_TRUE(game.running()) << "the new game was not ended by the second click";
    EXPECT_EQ(hub.game->scoreboard->Items().size(), listed);
    Step(1.0);  // a game played again lights its first target after the between-time
    TouchTarget();
    Step(1.0);
    TouchTarget();
    StepFrames(3);
    ASSERT_TRUE(Shown("Resultados del juego"));

    // Results not shared: "Volver" asks first.
    Click("Resultados del juego/Volver");
    ASSERT_TRUE(Shown("Confirmar"));
    EXPECT_EQ(Find("Confirmar/Caja/Pregunta").GetComponent<Text>()->text, HubFlow::AskLoseResults);
    Click("Confirmar/Caja/Aceptar");
    EXPECT_TRUE(Shown("Ajustes"));
}

// A module that restarts comes back from a new port. A click on its tile pairs it again with the
// module no tile has, and the board's tile follows it: the game reaches it at its new address.
TEST_F(HubWindowFlowTest, ATileIsPairedAgainWhenItsModuleComesBackFromANewAddress) {
    Click("Emparejamiento/Mas");
    Click("Emparejamiento/Mas");
    Pair(0);
    Pair(1);
    Testing::BareModule& restarted = *modules[0];
    const int before = restarted.LocalPort();
    restarted.Endpoint().Stop();
    ASSERT_TRUE(PumpUntil([&] { return hub.server->clients().Count() == 1; }));
    ASSERT_TRUE(restarted.Start(Config::AppPort()));
    ASSERT_TRUE(PumpUntil([&] { return hub.server->clients().Count() == 2; }));
    ASSERT_NE(restarted.LocalPort(), before);

    const std::size_t heard = restarted.Received().size();
    Click("Emparejamiento/Modulos/Module Item 00");
    ASSERT_TRUE(PumpUntil([&] { return restarted.Received().size() > heard; }));
    EXPECT_EQ(restarted.Received().back(), 0x13u) << "asked to show number 1";
    restarted.Reply(NetCode::Pairing);
    ASSERT_TRUE(PumpUntil([&] { return !hub.pairing->IsPairing(); }));
    StepFrames(3, 0.2);
    EXPECT_EQ(hub.pairing->errorText->text, "");
    ASSERT_TRUE(hub.pairing->CheckIfAllModulesActives());

    Click("Emparejamiento/Siguiente");
    ASSERT_TRUE(Shown("Tablero"));
    const auto& tile = hub.board->modulesItems().at(0)->module;
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->port, restarted.LocalPort());
}

}  // namespace
}  // namespace Brellix
