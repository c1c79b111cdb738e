#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/SingleTargetRounds.h"
#include "game/drills/DrillTable.h"
#include "history/HistoryNames.h"
#include "link/ColorWord.h"
#include "link/Config.h"
#include "results/ResultsWorkbook.h"
#include "screens/DrillPlayers.h"
#include "screens/HubGamePanel.h"
#include "screens/HubLook.h"
#include "screens/HubScreen.h"
#include "sim/VirtualModules.h"
#include "support/LinkSettings.h"
#include "support/Loopback.h"
#include "support/NetworkTest.h"

namespace Brellix::Testing {
namespace {

// A drill the program does not have, defined here and nowhere else: "Vuelta" lights the tiles in
// turn, 1, 2, 3, 1, ..., one target at a time in the first on colour, which its rule names and its
// athlete looks for.
constexpr auto Vuelta = static_cast<GameMode>(100);

Drill VueltaDrill() {
    SingleTargetRounds::Style style;
    style.begin = [](SequenceDealer::Palette& palette, const GameSettings& s) {
        palette.on = {s.onColors.front()};
        return TilePlan{true, {s.onColors.front()}, s.offColor, false};
    };
    style.deal = [turn = 0](SingleTargetRounds& rounds, const std::vector<int>& modules,
                            double now) mutable {
        const int target = modules[static_cast<std::size_t>(turn++) % modules.size()];
        rounds.LightAndArm({target, {{target, rounds.dealer().palette.on.front()}}}, now);
    };
    Drill drill;
    drill.facts = {Vuelta, "vuelta", "Vuelta", "Toque los módulos en orden, uno tras otro"};
    drill.makeRounds = [style](RoundsParts parts) -> std::unique_ptr<Rounds> {
        return std::make_unique<SingleTargetRounds>(std::move(parts), style);
    };
    drill.namedRule = [](const GameSettings& s, const Drill::ColourName& name) {
        const std::string lit = name(s.onColors.front());
        return lit.empty() ? "" : "Toque los módulos en orden, en " + lit;
    };
    drill.athletes = [](const GameSettings& s) {
        return std::vector<AthleteTask>{{.own = s.onColors.front()}};
    };
    return drill;
}

class AddedDrillTest : public GameTest {
  protected:
    DrillTable::Registration vuelta{VueltaDrill()};
};

TEST_F(AddedDrillTest, ADrillRegisteredThroughTheTablePlaysEndToEnd) {
    // Known by name wherever drills are named: the command line, the history, the screens.
    ASSERT_NE(DrillCatalog::Named("vuelta"), nullptr);
    EXPECT_EQ(HistoryNames::Of(Vuelta), "vuelta");
    EXPECT_EQ(HistoryNames::Mode("vuelta"), Vuelta);
    EXPECT_EQ(HistoryNames::Title(Vuelta), "Vuelta");

    ConnectModules(3);
    board->SetCantModules(3);
    MakeGame(Vuelta);
    ChooseColors({0}, 1);
    Times(3, 1);
    EndByCount("4");
    ASSERT_TRUE(game->ComenzarJuego(*settings)) << view->errorText->text;
    // The targets come in turn; each touch on the lit one is a correct sequence.
    for (int expected : {1, 2, 3, 1}) {
        ASSERT_TRUE(PumpUntil([&] { return game->indexPending() == expected; }))
            << "waiting for module " << expected;
        EXPECT_TRUE(TileOn(expected));
        Settle();   // the arming reached the module
        Step(0.4);  // slower than a false start
        ASSERT_TRUE(TouchAndJudge(expected));
        Step(1.0);
    }
    ASSERT_TRUE(PumpUntil([&] { return !game->running(); }));
    ASSERT_TRUE(game->lastListing());
    const GameManager::Listing& listing = *game->lastListing();
    EXPECT_EQ(listing.mode, Vuelta);
    ASSERT_EQ(listing.secuencias.size(), 4u);
    for (std::size_t i = 0; i < listing.secuencias.size(); ++i) {
        EXPECT_EQ(listing.secuencias[i].failReason, Secuencia::FailReason::None);
        EXPECT_EQ(listing.secuencias[i].nro, static_cast<int>(i % 3) + 1);
        EXPECT_GT(listing.secuencias[i].time, 0);
    }

    // Its results workbook: the sheets every game has and no other drill's.
    std::vector<ResultRow> rows(listing.secuencias.begin(), listing.secuencias.end());
    auto book = ResultsWorkbook("Ana", "", "3", rows, listing.mode).Build();
    ASSERT_FALSE(book.IsError()) << book.GetError().message;
    EXPECT_EQ(book->SheetCount(), 5u);  // Datos, Tiempo de ejecución, Secuencia ordenada 1..3
}

// The hub's screens and the virtual athletes take what they show and play from its entry.
TEST_F(AddedDrillTest, TheRuleAndTheVirtualAthleteComeFromTheDrillsEntry) {
    GameSettings s;
    s.onColors = {HubLook::LightingColors[1]};
    EXPECT_EQ(HubGamePanel::RuleOf(Vuelta, s),
              "Toque los módulos en orden, en " +
                  std::string(HubLook::LightingColorName(HubLook::LightingColors[1])));
    s.onColors = {Color{0.2f, 0.3f, 0.4f, 1}};  // no name: the plain rule
    EXPECT_EQ(HubGamePanel::RuleOf(Vuelta, s), "Toque los módulos en orden, uno tras otro");

    VirtualPlayer::Settings base;
    base.allOut = base.memory = true;  // left from another drill's game
    base.noGoColor = 7;
    base.reactionMean = 0.3;
    const DrillPlayers players = DrillPlayers::For(Vuelta, s, base);
    const Color& own = s.onColors.front();
    EXPECT_EQ(players.player.targetColor, ColorWord::Encode(own.r, own.g, own.b, own.a));
    EXPECT_FALSE(players.player.noGoColor);
    EXPECT_FALSE(players.player.allOut || players.player.memory);
    EXPECT_EQ(players.player.duelPlayer, 0);
    EXPECT_EQ(players.player.reactionMean, 0.3) << "how the athlete reacts is kept";
    EXPECT_FALSE(players.rival);
}

// The hub screen as it opens, with four virtual modules on the in-memory network and the drill
// registered before it is built: its start button, its rule over the board and a virtual athlete
// playing it come from the drill's entry alone.
class AddedDrillOnTheHubTest : public NetworkTest {
  protected:
    DrillTable::Registration vuelta{VueltaDrill()};
    HubScreen::Parts hub;
    std::unique_ptr<VirtualModules> virtuals;

    void SetUp() override {
        ResetLinkSettings();
        hub = HubScreen::Make(scene());
        hub.game->history->location.clear();  // nothing kept
        Step();
        VirtualModules::Options options;
        options.count = 4;
        options.hub = Loopback(Config::AppPort());
        options.key = Config::KeyConnection();
        options.seed = 5;
        virtuals = std::make_unique<VirtualModules>(network, options);
        ASSERT_TRUE(virtuals->Start());
        ASSERT_TRUE(
            PumpUntil([&] { Step(); }, [&] { return hub.server->clients().Count() == 4; }, 600));
        hub.board->SetCantModules(4);
        hub.flow->ShowSettings();
        Step();
    }
    void TearDown() override {
        engine.Shutdown();
        Config::Reset();
    }
    void BeforeFrame() override {
        if (virtuals)
            virtuals->Pump(clock.Now());
    }
};

TEST_F(AddedDrillOnTheHubTest, ItsStartButtonStartsAGameThatAVirtualAthletePlaysThrough) {
    SettingModules& settings = *hub.settings;
    settings.modoFinalizacionToggleGroup->GetObject().Child(1).GetComponent<Toggle>()->SetIsOn(
        true);
    settings.cantEncendidoField->text = "4";
    Button* start = hub.game->StartButton(Vuelta);
    ASSERT_NE(start, nullptr) << "the settings panel has its start button";
    start->OnPointerClick();
    GameManager* game = hub.game->game();
    ASSERT_TRUE(game && game->running()) << hub.game->errorText->text;
    ASSERT_TRUE(hub.game->gameSettings());
    const GameSettings& chosen = *hub.game->gameSettings();
    EXPECT_EQ(hub.game->modeText->text, "Vuelta");
    EXPECT_EQ(hub.game->ruleText->text,
              "Toque los módulos en orden, en " +
                  std::string(HubLook::LightingColorName(chosen.onColors.front())));

    // The athlete the window's demonstration and `brellix play` would put in front of it.
    virtuals->SetPlayers(DrillPlayers::For(Vuelta, chosen, {}).player, std::nullopt);
    ASSERT_TRUE(PumpUntil([&] { Step(); }, [&] { return !game->running(); }, 3000));
    ASSERT_TRUE(game->lastListing());
    const std::vector<Secuencia>& played = game->lastListing()->secuencias;
    ASSERT_EQ(played.size(), 4u);
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].nro, static_cast<int>(i) + 1) << "the targets come in turn";
        EXPECT_EQ(played[i].failReason, Secuencia::FailReason::None) << i;
    }
    EXPECT_EQ(hub.game->sequenceText->text, "1, 2, 3, 4");
}

TEST_F(AddedDrillTest, ADrillIsGoneWithItsRegistration) {
    {
        DrillTable::Registration other{[] {
            Drill d = VueltaDrill();
            d.facts.mode = static_cast<GameMode>(101);
            d.facts.name = "otra";
            return d;
        }()};
        EXPECT_NE(DrillTable::Of(static_cast<GameMode>(101)), nullptr);
    }
    EXPECT_EQ(DrillTable::Of(static_cast<GameMode>(101)), nullptr);
    EXPECT_EQ(DrillCatalog::Named("otra"), nullptr);
    EXPECT_NE(DrillTable::Of(Vuelta), nullptr);
}

}  // namespace
}  // namespace Brellix::Testing
