#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/GameFixture.h"

namespace Brellix::Testing {
namespace {

using Reason = Secuencia::FailReason;

// Colour games on 2 tiles and 2 modules: 3 s to touch, 1 s between sequences.
class GameLifecycleTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ConnectModules(2);
        board->SetCantModules(2);
        MakeGame(GameMode::Colores);
        ChooseColors({0}, 1);
        Times(3, 1);
    }
    void Start() {
        AlignClock();
        startedAt = Now();
        ASSERT_TRUE(game->ComenzarJuego(*settings)) << view->errorText->text;
        PumpAll(modules);  // the modules have what the start sent them
    }
    std::string clockText() const { return view->timeText->text; }
    const GameManager::Listing& listing() const { return *game->lastListing(); }
    double startedAt = 0;
};

TEST_F(GameLifecycleTest, TheScreenStartHidesTheTextsAndAGameShowsThem) {
    EXPECT_FALSE(view->timeText->GetObject().activeSelf());
    EXPECT_FALSE(view->sequenceText->GetObject().activeSelf());
    EndByTime(60);
    Start();
    EXPECT_TRUE(view->timeText->GetObject().activeSelf());
    EXPECT_TRUE(view->sequenceText->GetObject().activeSelf());
    EXPECT_EQ(clockText(), "01:00.000") << "the clock starts in the frame of the start";
}

TEST_F(GameLifecycleTest, AGameByTimeCountsDownAndEndsWhenTheTimeIsUp) {
    EndByTime(2);
    draws = ScriptedDraws({1});
    Start();
    EXPECT_EQ(clockText(), "00:02.000");
    Step(0.5);
    EXPECT_EQ(clockText(), "00:01.500");
    Step(1.25);
    EXPECT_EQ(clockText(), "00:00.250");
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(game->running());
    Settle();
    ForgetReceived();

    Step(0.25);  // the frame that reaches the end
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(game->running());
    ASSERT_TRUE(game->lastListing());
    EXPECT_TRUE(listing().secuencias.empty());
    EXPECT_FLOAT_EQ(listing().tiempo, 2.0f);
    EXPECT_EQ(clockText(), "00:00.250") << "the clock keeps the last time written";

    // The target lit at the end is not a sequence of the game: it no longer waits, its time-out
    // is cancelled, every module is switched off and a touch on it gets no verdict.
    EXPECT_EQ(game->indexPending(), -1);
    Settle();
    for (int k = 1; k <= 2; ++k)
        EXPECT_EQ(Fresh(k), (std::vector<Word>{{NetCode::Tint, 0x808080FF}})) << "module " << k;
    Touch(2);
    Step(1.0);
    Settle();
    EXPECT_TRUE(game->secuencias().empty());
    for (int k = 1; k <= 2; ++k)
        EXPECT_TRUE(Fresh(k).empty()) << "module " << k << ": nothing after the end";
    Step(1.5);
    EXPECT_TRUE(game->secuencias().empty());
    EXPECT_EQ(finished, 1);
}

TEST_F(GameLifecycleTest, AGameByCountCountsUpAndEndsInTheFrameOfTheLastRecord) {
    EndByCount("2");
    Start();
    EXPECT_EQ(clockText(), "00:00.000");
    Step(0.5);
    EXPECT_EQ(clockText(), "00:00.500");
    Step(2.5);  // the first time-out
    ASSERT_EQ(game->secuencias().size(), 1u);
    EXPECT_TRUE(game->running());
    Step(1.0);  // the next target lights
    Step(1.0);
    ASSERT_TRUE(TouchAndJudge(game->indexPending()));  // a correct touch counts as well
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(game->running());
    ASSERT_EQ(listing().secuencias.size(), 2u);
    EXPECT_EQ(listing().secuencias[0].failReason, Reason::Timeout);
    EXPECT_EQ(listing().secuencias[1].failReason, Reason::None);
    EXPECT_FLOAT_EQ(listing().secuencias[1].time, 1.0f);
    EXPECT_FLOAT_EQ(listing().tiempo, 5.0f) << "the time elapsed";
    EXPECT_EQ(clockText(), "00:05.000") << "as last written, in the frame before the end";

    Step(1.0);  // the next sequence falls due in a game that has ended
    EXPECT_EQ(game->indexPending(), -1);
    EXPECT_EQ(game->secuencias().size(), 2u);
}

// Times and counts no game can run on are refused with a line per problem; nothing is sent.
TEST_F(GameLifecycleTest, ImpossibleSettingsAreRefusedWithALinePerProblem) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::string message;
    };
    auto minutes = [](InputFieldTime& field, const char* m, const char* s) {
        field.minutesField->text = m;
        field.secondsField->text = s;
    };
    const Case cases[] = {
        {"duration 0", [&] { EndByTime(0); }, GameSettings::DurationNotPositive},
        {"count 0", [&] { EndByCount("0"); }, GameSettings::CountNotPositive},
        {"count below 0", [&] { EndByCount("-3"); }, GameSettings::CountNotPositive},
        {"minutes 999",
         [&] {
             EndByTime(30);
             minutes(*settings->durationField, "999", "00");
         },
         "Duración: los minutos van de 0 a 99"},
        {"minutes -39",
         [&] {
             EndByTime(30);
             minutes(*settings->timeoutField, "-39", "00");
         },
         "Tiempo de espera: los minutos van de 0 a 99"},
        {"seconds 75 and time-out 0",
         [&] {
             EndByTime(30);
             minutes(*settings->durationField, "1", "75");
             minutes(*settings->timeoutField, "0", "-1");
         },
         "Tiempo de espera: los segundos van de 0 a 59\nDuración: los segundos van de 0 a 59"},
        {"time-out 0",
         [&] {
             EndByTime(30);
             SetTime(*settings->timeoutField, 0);
         },
         GameSettings::TimeoutNotPositive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->GetObject().Destroy();
        MakeGame(GameMode::Colores);
        Times(3, 1);
        c.set();
        Settle();
        ForgetReceived();
        const bool before = game->running();  // the screen's initial value
        EXPECT_FALSE(game->ComenzarJuego(*settings));
        EXPECT_EQ(view->errorText->text, c.message);
        EXPECT_EQ(game->running(), before);
        Step(5.0);
        EXPECT_FALSE(game->lastListing()) << "no game, no end";
        Settle();
        EXPECT_TRUE(Fresh(1).empty() && Fresh(2).empty()) << "no module was touched";
    }
}

TEST_F(GameLifecycleTest, PlayingAgainRepeatsTheGameFromAnEmptyList) {
    struct Case {
        const char* name;
        bool byCount;
    };
    for (const Case& c : {Case{"by count", true}, Case{"by time", false}}) {
        SCOPED_TRACE(c.name);
        game->GetObject().Destroy();
        MakeGame(GameMode::Colores);
        finished = 0;
        Times(3, 1);
        if (c.byCount)
            EndByCount("1");
        else
            EndByTime(4);
        Start();
        Step(3.0);  // time-out: ends the game by count
        if (!c.byCount)
            Step(1.0);
        ASSERT_EQ(finished, 1);
        // The settings change; playing again reads none of them.
        EndByCount("5");
        Times(1, 2);

        game->ReiniciarJuego();
        EXPECT_TRUE(game->running());
        EXPECT_TRUE(game->secuencias().empty());
        EXPECT_EQ(view->sequenceText->text, "");
        EXPECT_EQ(clockText(), c.byCount ? "00:00.000" : "00:04.000");
        EXPECT_EQ(game->indexPending(), -1) << "the first target waits for the between-time";
        Step(0.5);
        EXPECT_EQ(game->indexPending(), -1);
        Step(0.5);
        ASSERT_NE(game->indexPending(), -1);
        Step(0.3);  // a person's reaction, not a false start
        ASSERT_TRUE(TouchAndJudge(game->indexPending()));
        if (c.byCount) {
            EXPECT_EQ(finished, 2) << "the same count";
            EXPECT_EQ(listing().secuencias.size(), 1u);
        } else {
            EXPECT_EQ(finished, 1);
            Step(3.0);
            EXPECT_EQ(finished, 2) << "the same duration";
            EXPECT_FLOAT_EQ(listing().tiempo, 4.0f);
            ASSERT_EQ(listing().secuencias.size(), 1u) << "nothing of the first game carried over";
            EXPECT_EQ(listing().secuencias[0].failReason, Reason::None);
        }
    }
}

TEST_F(GameLifecycleTest, EndingFromOutsideEndsTwice) {
    EndByTime(600);
    Start();
    Step(1.0);
    game->FinalizarJuego();
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(listing().tiempo, 1.0f);
    Step(0.5);  // the clock's next pass finds the game over and ends it itself
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(listing().tiempo, 1.5f);
    Step(1.0);
    EXPECT_EQ(finished, 2);
}

TEST_F(GameLifecycleTest, AStartWhileAGameRunsLeavesOneClock) {
    EndByTime(10);
    Start();
    Step(1.0);
    EndByTime(3);
    ASSERT_TRUE(game->ComenzarJuego(*settings));
    Step(3.0);
    EXPECT_EQ(finished, 1);
    Step(10.0);
    EXPECT_EQ(finished, 1) << "the first game's clock does not end the game again";
}

TEST_F(GameLifecycleTest, IncompleteSettingsKeepTheGameFromStarting) {
    struct Case {
        const char* name;
        GameMode mode;
        bool palettesShown;
        const char* count;  // null: ends by time
        std::string message;
    };
    const std::string NoColours =
        std::string(GameSettings::NoOnColor) + "\n" + GameSettings::NoOffColor;
    const Case cases[] = {
        {"count not a number", GameMode::Colores, true, "diez", GameSettings::CountNotWhole},
        {"count empty", GameMode::Letras, true, "", GameSettings::CountNotWhole},
        {"count not whole", GameMode::Numeros, true, "2.5", GameSettings::CountNotWhole},
        {"no colours, colour game", GameMode::Colores, false, nullptr, NoColours},
        {"no colours, manual game", GameMode::Manual, false, nullptr, NoColours},
    };
    Object& canvas = *settings->GetObject().Parent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->GetObject().Destroy();
        modeToggles.clear();
        settings = &MakeSettings(canvas, c.palettesShown);
        Step();
        Times();
        if (c.count)
            EndByCount(c.count);
        else
            EndByTime(30);
        game->GetObject().Destroy();
        MakeGame(c.mode);
        Settle();
        ForgetReceived();
        bool before = game->running();  // the screen's initial value
        EXPECT_FALSE(game->ComenzarJuego(*settings));
        EXPECT_EQ(view->errorText->text, c.message);
        EXPECT_EQ(game->running(), before);
        EXPECT_FALSE(view->timeText->GetObject().activeSelf());
        Step(5.0);
        EXPECT_FALSE(game->lastListing()) << "no game, no end";
        Settle();
        EXPECT_TRUE(Fresh(1).empty() && Fresh(2).empty()) << "no module was touched";
    }
    // Colours that a mode does not use are not asked for, and a good start clears the message.
    game->GetObject().Destroy();
    MakeGame(GameMode::Letras);
    view->errorText->text = "antes";
    EXPECT_TRUE(game->ComenzarJuego(*settings));
    EXPECT_EQ(view->errorText->text, "");
}

TEST(GameSettingsTest, TheAnticipationThresholdInMilliseconds) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"", 0.100},           {" ", 0.100},          {"100", 0.100},
        {"50", 0.050},         {"200", 0.200},        {"0", 0.0},
        {"49", std::nullopt},  {"201", std::nullopt}, {"-80", std::nullopt},
        {"1.5", std::nullopt}, {"cien", std::nullopt}};
    for (const auto& [text, threshold] : cases)
        EXPECT_EQ(GameSettings::AnticipationOf(text), threshold) << '"' << text << '"';
}

TEST_F(GameLifecycleTest, TheSettingsPanelSetsTheAnticipationThreshold) {
    InputField& field = settings->GetObject().AddChild("Anticipacion").AddComponent<InputField>();
    settings->anticipacionField = field;
    EndByTime(30);
    field.text = "30";
    EXPECT_FALSE(game->ComenzarJuego(*settings));
    EXPECT_EQ(view->errorText->text, GameSettings::AnticipationOutOfRange);
    field.text = "150";
    ASSERT_TRUE(game->ComenzarJuego(*settings));
    EXPECT_DOUBLE_EQ(game->judgeRules().anticipation, 0.150);
    EXPECT_DOUBLE_EQ(game->judgeRules().timeout, 3.0);
}

TEST_F(GameLifecycleTest, WithoutTheHubConnectionNoGameStarts) {
    server->GetObject().Destroy();
    game->GetObject().Destroy();
    MakeGame(GameMode::Colores);
    EndByTime(60);
    bool before = game->running();
    EXPECT_FALSE(game->ComenzarJuego(*settings));
    EXPECT_EQ(view->errorText->text, GamePresenter::NoConnection);
    EXPECT_EQ(game->running(), before);
    Step(70);
    EXPECT_FALSE(game->lastListing());
}

TEST_F(GameLifecycleTest, TheResultsListGetsEveryEndedGame) {
    auto root = Object::Make("Results");
    auto& results = root->AddComponent<ScoreboardUI>();
    results.scrollViewContent = root->AddChild("Content");
    results.totalTimeText = root->AddChild("Total").AddComponent<Text>();
    results.promedioTotalText = root->AddChild("Average").AddComponent<Text>();
    scene().Add(std::move(root));
    game->SetScoreboardUI(results);

    EndByCount("2");
    draws = ScriptedDraws({1});
    Start();
    Step(0.25);
    ASSERT_TRUE(TouchAndJudge(2));
    Step(1.0);
    Step(3.0);  // the second target times out
    ASSERT_EQ(finished, 1);
    ASSERT_EQ(results.Items().size(), 2u);
    EXPECT_EQ(results.Items()[0]->sequence(), 2);
    EXPECT_EQ(results.Items()[0]->status(), Reason::None);
    EXPECT_EQ(results.Items()[1]->status(), Reason::Timeout);
    EXPECT_EQ(results.totalTimeText->text, "00:04.250");
    EXPECT_EQ(results.promedioTotalText->text, "00:00.250");
}

TEST_F(GameLifecycleTest, PlayingAgainBeforeAnyGameDoesNothing) {
    game->SetEnabled(false);
    game->ReiniciarJuego();
    EXPECT_FALSE(game->running());
    Step(5.0);
    EXPECT_FALSE(game->lastListing());
}

}  // namespace
}  // namespace Brellix::Testing
