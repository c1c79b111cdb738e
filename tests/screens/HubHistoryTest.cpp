#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "StoredHistory.h"
#include "history/HistoryNames.h"
#include "link/Config.h"
#include "screens/HubScreen.h"
#include "services/RandomRange.h"
#include "sim/DemoModules.h"
#include "support/BareModule.h"
#include "support/LinkSettings.h"
#include "support/NetworkTest.h"
#include "support/Pumping.h"

namespace Brellix {
namespace {

namespace fs = std::filesystem;

// The hub screen's games kept in a history file, driven frame by frame with the manual clock.
// Three modules are connected but none answers, so every sequence ends by its time-out: 3 s,
// then 1 s until the next one.
class HubHistoryTest : public Testing::NetworkTest {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("brellix-hub-history-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        Testing::ResetLinkSettings();
        const int port = Config::AppPort();
        hub = HubScreen::Make(scene());
        hub.flow->ShowSettings();
        Step();
        // A game needs its modules connected: one that lost them all waits instead of timing out.
        ASSERT_TRUE(Testing::StartBareModules(modules, 3, port, network, clock));
        Testing::PumpUntil([this] { Step(0); },
                           [this] { return hub.server->clients().Count() == 3; });
        ASSERT_EQ(hub.server->clients().Count(), 3);
        panel = hub.game.Get();
        ASSERT_NE(panel, nullptr);
        panel->history->location = (folder / "historial.sqlite3").string();
        hub.board->SetCantModules(3);
        Step();
        hub.settings->durationField->secondsField->text = "09";
    }
    // Connected, silent modules: they keep their link alive through every frame.
    void BeforeFrame() override { Testing::PumpAll(modules); }
    void TearDown() override {
        engine.Shutdown();
        Config::Reset();
        fs::remove_all(folder);
    }
    void PlayToTheEnd() {
        for (int frame = 0; frame < 60 * 10 && panel->game()->running(); ++frame)
            Step();
        ASSERT_FALSE(panel->game()->running());
    }
    Testing::StoredHistory Stored() {
        panel->history->Settle();
        return Testing::StoredHistory::Read(folder / "historial.sqlite3");
    }

    fs::path folder;
    Testing::BareModules modules;
    HubScreen::Parts hub;
    HubGamePanel* panel = nullptr;
};

TEST_F(HubHistoryTest, AGameIsKeptWithItsLayoutAndTrialsAndTheNameTypedAfterwards) {
    ASSERT_TRUE(panel->StartGame(GameMode::Colores));
    // Kept from its start, before any trial.
    ASSERT_EQ(Stored().sessions.size(), 1u);
    EXPECT_TRUE(Stored().sessions.front().interrupted());
    PlayToTheEnd();

    const Testing::StoredHistory kept = Stored();
    ASSERT_EQ(kept.sessions.size(), 1u);
    const SessionRecord& s = kept.sessions.front();
    EXPECT_EQ(s.athlete, "Sin nombre");
    EXPECT_EQ(s.mode, GameMode::Colores);
    EXPECT_FALSE(s.interrupted());
    EXPECT_NEAR(s.totalSeconds, 9, 0.05);
    ASSERT_EQ(s.layout.size(), 3u);
    EXPECT_NE(s.settings.find("\"timeout_s\":3"), std::string::npos) << s.settings;
    const std::vector<TrialRecord>& trials = kept.trials.front();
    ASSERT_EQ(trials.size(), panel->game()->lastListing()->secuencias.size());
    ASSERT_EQ(trials.size(), 2u);  // time-outs at 3 s and 7 s
    for (const TrialRecord& t : trials) {
        EXPECT_EQ(t.status, Secuencia::FailReason::Timeout);
        const TilePlace& tile = s.layout[static_cast<std::size_t>(t.module - 1)];
        EXPECT_EQ(t.tileX, tile.x);
        EXPECT_EQ(t.tileY, tile.y);
        EXPECT_EQ(t.symbol.size(), 7u) << t.symbol;
    }
    EXPECT_GE(trials[1].elapsedSeconds, trials[0].elapsedSeconds);

    // The name typed on the results panel is the athlete, for this game and the next; what it
    // read half-way through never becomes one.
    panel->scoreboard->nameInput->EndEdit("An");
    EXPECT_EQ(Stored().sessions.front().athlete, "Sin nombre") << "kept when the panel is left";
    panel->scoreboard->nameInput->EndEdit("Ana");
    panel->againButton->OnPointerClick();
    EXPECT_EQ(Stored().sessions.front().athlete, "Ana");
    PlayToTheEnd();
    const Testing::StoredHistory again = Stored();
    ASSERT_EQ(again.sessions.size(), 2u);
    EXPECT_EQ(again.sessions.back().athlete, "Ana");
    EXPECT_EQ(again.trials.back().size(), 2u);
    EXPECT_EQ(again.athletes, 1);  // "Sin nombre" had no other game and went
}

// The symbol kept is the target's: in letters and numbers the greatest one shown.
TEST_F(HubHistoryTest, LettersAndNumbersKeepTheTargetsSymbol) {
    for (GameMode mode : {GameMode::Letras, GameMode::Numeros}) {
        ASSERT_TRUE(panel->StartGame(mode));
        PlayToTheEnd();
        panel->settingsButton->OnPointerClick();
        Step();
    }
    const Testing::StoredHistory kept = Stored();
    ASSERT_EQ(kept.sessions.size(), 2u);
    for (const TrialRecord& t : kept.trials[0]) {
        ASSERT_EQ(t.symbol.size(), 1u);
        EXPECT_TRUE(t.symbol[0] >= 'A' && t.symbol[0] <= 'Z') << t.symbol;
    }
    for (const TrialRecord& t : kept.trials[1]) {
        const int number = std::stoi(t.symbol);
        EXPECT_TRUE(number >= 3 && number <= 99) << t.symbol;  // the greatest of three distinct
    }
    EXPECT_EQ(kept.trials[0].size(), 2u);
    EXPECT_EQ(kept.trials[1].size(), 2u);
}

// Each trial keeps the set it was judged in: every light of one all-out set or duel, or a memory
// round's step, shares that set's number, 1, 2, ... across the game; a game of one light at a
// time has none. With no touch, each set ends at its 3 s time-out and the next follows 1 s later.
TEST_F(HubHistoryTest, EachTrialKeepsItsSetAcrossTheGame) {
    struct Case {
        GameMode mode;
        std::vector<int> sets, players, positions, lengths;
    };
    const Case cases[] = {
        {GameMode::Colores, {-1, -1}, {0, 0}, {0, 0}, {0, 0}},
        // Sets at 0 s and 4 s, three lights each; the third, at 8 s, is cut by the game's end.
        {GameMode::Todos,
         {1, 1, 1, 2, 2, 2},
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0}},
        // A light of each player's colour per duel.
        {GameMode::Duelo, {1, 1, 2, 2}, {1, 2, 1, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // The first round's show takes 2.7 s and its first step times out; the second's show is
        // still on at the end.
        {GameMode::Memoria, {1}, {0}, {1}, {3}},
    };
    ColorPalette* on = hub.settings->colorOnPalette.Get();
    ASSERT_TRUE(on && on->items().size() >= 2);
    // A duel takes two colours; the settings screen chose one at random, maybe either of these.
    on->items()[0]->SetIsOn(true);
    on->items()[1]->SetIsOn(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(HistoryNames::Of(c.mode)));
        ASSERT_TRUE(panel->StartGame(c.mode)) << panel->errorText->text;
        PlayToTheEnd();
        panel->settingsButton->OnPointerClick();
        Step();
        const std::vector<TrialRecord> trials = Stored().trials.back();
        ASSERT_EQ(trials.size(), c.sets.size());
        for (std::size_t i = 0; i < trials.size(); ++i) {
            SCOPED_TRACE("trial " + std::to_string(i + 1));
            EXPECT_EQ(trials[i].set, c.sets[i]);
            EXPECT_EQ(trials[i].player, c.players[i]);
            EXPECT_EQ(trials[i].position, c.positions[i]);
            EXPECT_EQ(trials[i].length, c.lengths[i]);
            const Secuencia s = trials[i].AsSecuencia();
            EXPECT_EQ(s.round, c.sets[i]) << "the results made from the history see the set";
            EXPECT_EQ(s.position, c.positions[i]);
            EXPECT_EQ(s.length, c.lengths[i]);
        }
    }
}

// Three outside modules that never answer and one of the program's virtual modules, whose
// virtual athlete touches its lights: every trial says which it was, in the game's listing, the
// results list and the history, and only the virtual module's trials are marked.
TEST_F(HubHistoryTest, TrialsOnAVirtualModuleAreMarkedInTheResultsAndTheHistory) {
    DemoModules demo{scene(), network};
    engine.Provide<DemoModules>(demo);
    // A fixed seed: the same targets every run, tile 4 among them.
    RandomSource chance(7);
    engine.Provide<RandomSource>(chance);
    demo.Ensure(1);
    Testing::PumpUntil([this] { Step(0); }, [this] { return hub.server->clients().Count() == 4; });
    ASSERT_EQ(hub.server->clients().Count(), 4);
    hub.board->SetCantModules(4);
    Step();
    hub.settings->durationField->secondsField->text = "40";
    ASSERT_TRUE(panel->StartGame(GameMode::Colores)) << panel->errorText->text;
    for (int frame = 0; frame < 60 * 50 && panel->game()->running(); ++frame)
        Step();
    ASSERT_FALSE(panel->game()->running());

    const std::vector<Secuencia>& played = panel->game()->lastListing()->secuencias;
    int onVirtual = 0;
    for (const Secuencia& s : played) {
        EXPECT_EQ(s.virtualModule, s.nro == 4) << "module " << s.nro;
        onVirtual += s.virtualModule ? 1 : 0;
        if (s.virtualModule) {
            EXPECT_EQ(s.failReason, Secuencia::FailReason::None) << "its virtual athlete touched";
        }
    }
    ASSERT_GT(onVirtual, 0);
    ASSERT_LT(onVirtual, static_cast<int>(played.size()));

    const auto& rows = panel->scoreboard->Items();
    ASSERT_EQ(rows.size(), played.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& shown = rows[i]->sequenceText->text;
        EXPECT_EQ(shown, played[i].virtualModule ? "4 · virtual" : std::to_string(played[i].nro));
    }

    const Testing::StoredHistory kept = Stored();
    ASSERT_EQ(kept.trials.size(), 1u);
    ASSERT_EQ(kept.trials.front().size(), played.size());
    for (std::size_t i = 0; i < played.size(); ++i)
        EXPECT_EQ(kept.trials.front()[i].virtualModule, played[i].virtualModule) << i;
}

TEST_F(HubHistoryTest, AStoreThatCannotBeUsedIsSaidAndTheGameStillEnds) {
    fs::create_directories(folder);
    std::ofstream(folder / "historial.sqlite3") << "no es una base de datos";
    ASSERT_TRUE(panel->StartGame(GameMode::Colores));
    PlayToTheEnd();
    EXPECT_EQ(panel->game()->lastListing()->secuencias.size(), 2u);
    EXPECT_TRUE(panel->resultsView->activeSelf());
    panel->history->Settle();
    const Text* line = panel->resultsView->Find("Historial")->GetComponent<Text>();
    EXPECT_EQ(line->text,
              "Historial: 2 secuencias no se guardaron en el historial: El historial está dañado "
              "y no se ha tocado.");
}

}  // namespace
}  // namespace Brellix
