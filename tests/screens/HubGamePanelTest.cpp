#include <gtest/gtest.h>

#include "game/GameSettings.h"
#include "link/Config.h"
#include "records/DrillFacts.h"
#include "screens/HubLook.h"
#include "screens/HubScreen.h"
#include "support/LinkSettings.h"
#include "support/NetworkTest.h"

namespace Brellix {
namespace {

// The hub screen on the in-memory network, driven frame by frame with the manual clock.
class HubGamePanelTest : public Testing::NetworkTest {
  protected:
    void SetUp() override {
        Testing::ResetLinkSettings();
        hub = HubScreen::Make(scene());
        hub.flow->ShowSettings();  // its first showing picks the starting colours
        Step();
        panel = hub.game.Get();
        ASSERT_NE(panel, nullptr);
        hub.settings->durationField->secondsField->text = "02";
        // Ir / No ir needs two lighting colours; the other modes take any.
        for (int i : {0, 1})
            hub.settings->colorOnPalette->items()[static_cast<std::size_t>(i)]->SetIsOn(true);
    }
    void TearDown() override {
        engine.Shutdown();
        Config::Reset();
    }
    bool Shown(const Ref<Object>& object) const { return object && object->activeSelf(); }

    HubScreen::Parts hub;
    HubGamePanel* panel = nullptr;
};

TEST_F(HubGamePanelTest, EachModeHasAStartButtonThatStartsItsGame) {
    for (const DrillFacts& drill : DrillCatalog::All()) {
        const GameMode mode = drill.mode;
        SCOPED_TRACE(std::string(drill.title));
        Button* start = panel->StartButton(mode);
        ASSERT_NE(start, nullptr);
        start->OnPointerClick();
        GameManager* game = panel->game();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->gameMode(), mode);
        EXPECT_TRUE(game->running());
        EXPECT_TRUE(Shown(panel->gameView));
        EXPECT_TRUE(Shown(panel->boardPanel));
        EXPECT_FALSE(Shown(panel->settingsPanel));
        EXPECT_EQ(panel->modeText->text, drill.title);
        ASSERT_TRUE(panel->gameSettings());
        EXPECT_EQ(panel->ruleText->text, HubGamePanel::RuleOf(mode, *panel->gameSettings()));
        EXPECT_FALSE(panel->ruleText->text.empty()) << "every mode says its rule";
        Step();
        EXPECT_FALSE(panel->timeText->text.empty());
        panel->endButton->OnPointerClick();
        EXPECT_FALSE(game->running());
        EXPECT_TRUE(Shown(panel->resultsView));
        EXPECT_FALSE(Shown(panel->gameView));
        panel->settingsButton->OnPointerClick();
        // This screen keeps no history and nothing was shared: leaving the results asks.
        ASSERT_TRUE(panel->confirm->asking());
        panel->confirm->yesButton->OnPointerClick();
        EXPECT_TRUE(Shown(panel->settingsPanel));
        Step();
    }
}

// The rule names the colours a coach and an athlete look for; a colour without a name leaves the
// plain rule rather than a wrong word.
TEST(HubGameRuleTest, NamesTheColoursOfTheDrillsThatUseThem) {
    const Color blue = HubLook::LightingColors[0], orange = HubLook::LightingColors[1];
    const Color unnamed{0.2f, 0.3f, 0.4f, 1};
    GameSettings s;
    s.goColor = blue;
    s.noGoColor = orange;
    s.onColors = {orange, blue};
    s.playerColors = {orange, blue};
    s.players = {"Ana", "Beto"};
    struct Case {
        GameMode mode;
        std::string rule;
    };
    for (const Case& c : std::vector<Case>{
             {GameMode::IrNoIr, "Ir: azul · No ir: naranja (déjelo pasar)"},
             {GameMode::Foco, "Toque solo el naranja; ignore los demás"},
             {GameMode::Duelo, "Ana: naranja · Beto: azul"},
             {GameMode::Memoria, "Mire la secuencia en naranja y tóquela en el mismo orden"},
             {GameMode::Colores, std::string(DrillCatalog::Of(GameMode::Colores).rule)},
         }) {
        EXPECT_EQ(HubGamePanel::RuleOf(c.mode, s), c.rule) << DrillCatalog::Of(c.mode).title;
    }
    s.noGoColor = unnamed;
    s.playerColors[1] = unnamed;
    EXPECT_EQ(HubGamePanel::RuleOf(GameMode::IrNoIr, s), DrillCatalog::Of(GameMode::IrNoIr).rule);
    EXPECT_EQ(HubGamePanel::RuleOf(GameMode::Duelo, s), DrillCatalog::Of(GameMode::Duelo).rule);
}

TEST_F(HubGamePanelTest, IncompleteSettingsKeepTheGameFromStartingWithTheReasonShown) {
    hub.settings->modoFinalizacionToggleGroup->GetObject().Child(1).GetComponent<Toggle>()->SetIsOn(
        true);
    hub.settings->cantEncendidoField->text = "diez";
    EXPECT_FALSE(panel->StartGame(GameMode::Colores));
    EXPECT_EQ(panel->errorText->text, GameSettings::CountNotWhole);
    EXPECT_EQ(panel->game(), nullptr);
    EXPECT_TRUE(Shown(panel->settingsPanel));
    EXPECT_FALSE(Shown(panel->gameView));

    hub.settings->cantEncendidoField->text = "3";
    EXPECT_TRUE(panel->StartGame(GameMode::Colores));
    EXPECT_EQ(panel->errorText->text, "");
}

TEST_F(HubGamePanelTest, AGameEndsByItsClockAndPlaysAgainOnTheSameController) {
    ASSERT_TRUE(panel->StartGame(GameMode::Numeros));
    GameManager* game = panel->game();
    EXPECT_FALSE(panel->StartGame(GameMode::Letras)) << "a running game is never replaced";
    EXPECT_EQ(panel->game(), game);
    for (int i = 0; i < 130 && game->running(); ++i)
        Step();
    EXPECT_FALSE(game->running());
    ASSERT_TRUE(game->lastListing());
    EXPECT_FLOAT_EQ(game->lastListing()->tiempo, 2.0f);
    EXPECT_TRUE(Shown(panel->resultsView));
    EXPECT_EQ(panel->scoreboard->totalTimeText->text, "00:02.000");

    panel->againButton->OnPointerClick();
    ASSERT_TRUE(panel->confirm->asking()) << "results kept nowhere";
    panel->confirm->yesButton->OnPointerClick();
    EXPECT_EQ(panel->game(), game);
    EXPECT_TRUE(game->running());
    EXPECT_TRUE(Shown(panel->gameView));
    EXPECT_FALSE(Shown(panel->resultsView));
}

TEST_F(HubGamePanelTest, ANewGameGetsAFreshController) {
    ASSERT_TRUE(panel->StartGame(GameMode::Colores));
    Ref<GameManager> first(*panel->game());
    panel->EndGame();
    ASSERT_TRUE(panel->StartGame(GameMode::Letras));
    EXPECT_FALSE(first) << "the last game's controller, its time-outs and clock are gone";
    EXPECT_EQ(panel->game()->gameMode(), GameMode::Letras);
    EXPECT_TRUE(panel->game()->secuencias().empty());
}

}  // namespace
}  // namespace Brellix
