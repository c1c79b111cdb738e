#include "HubWindowFixture.h"

namespace Brellix {
namespace {

using HubWindowFlowTest = HubWindowFixture;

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

    // Nothing keeps these results (no history here, not shared): "Jugar de nuevo" asks, and a
    // double click on it does not answer for the coach.
    DoubleClick("Resultados del juego/Jugar de nuevo");
    ASSERT_TRUE(Shown("Confirmar"));
    EXPECT_FALSE(game.running());
    // A double click on the answer plays again and nothing more: the second click does not
    // press "Terminar", so no empty game replaces the results.
    DoubleClick("Confirmar/Caja/Aceptar");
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
    EXPECT_EQ(Find("Confirmar/Caja/Pregunta").GetComponent<Text>()->text,
              HubGamePanel::AskLoseResults);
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
