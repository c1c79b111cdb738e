#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "game/GameFixture.h"

namespace Brellix::Testing {
namespace {

using Reason = Secuencia::FailReason;

constexpr std::uint64_t kBlue = 0x0000FFFF, kGrey = 0x808080FF;
const Word kLitWord{NetCode::Tint, kBlue};
const Word kRestWord{NetCode::Tint, kGrey};
const Word kArm{NetCode::ColorGame, 0};

// A word module `module` received, `at` seconds after the game started.
struct Seen {
    double at;
    int module;
    Word word;
};

// A memory game on three modules: blue lightings of 0.6 s (the default) on grey, 3 s to touch each
// step, 1 s between rounds, two rounds. The first round's sequence is 2, 1, 3.
class MemoryGameTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ConnectModules(3);
        board->SetCantModules(3);
        MakeGame(GameMode::Memoria);
        ChooseColors({0}, 1);
        Times(3, 1);
        EndByCount("2");
        draws = ScriptedDraws({1, 0, 1});
        AlignClock();
        ASSERT_TRUE(game->ComenzarJuego(*settings)) << view->errorText->text;
        startedAt = Now();
    }
    // Every word the modules receive in the next `seconds`, in 10 ms frames (module k: at(k)).
    std::vector<Seen> Watch(double seconds) {
        std::vector<Seen> log;
        for (int frame = 0; frame < std::lround(seconds / 0.01); ++frame) {
            Step(0.01);
            for (int k = 1; k <= static_cast<int>(atPosition.size()); ++k) {
                for (const Word& w : Fresh(k))
                    log.push_back({Now() - startedAt, k, w});
            }
        }
        return log;
    }
    // Each word as wanted, and each a frame or so as far from the word before as wanted (a timer
    // falls due in the first frame at or after its time, so the frames add up).
    static void ExpectLog(const std::vector<Seen>& got, const std::vector<Seen>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("word " + std::to_string(i + 1));
            EXPECT_EQ(got[i].module, want[i].module);
            EXPECT_EQ(got[i].word, want[i].word);
            const double before = i == 0 ? 0 : got[i - 1].at, wanted = i == 0 ? 0 : want[i - 1].at;
            EXPECT_NEAR(got[i].at - before, want[i].at - wanted, 0.015);
        }
    }
    // Touches module `k` after `wait` seconds; the record it made.
    Secuencia TouchAfter(double wait, int k) {
        Step(wait);
        EXPECT_TRUE(TouchAndJudge(k));
        return game->secuencias().back();
    }
    double startedAt = 0;
};

TEST_F(MemoryGameTest, TheShowLightsEachModuleInTurnThenEveryStepIsArmedAfresh) {
    // Two rest tints at the start, then the first lighting at once.
    Settle();
    EXPECT_EQ(Fresh(1), (std::vector<Word>{kRestWord, kRestWord}));
    EXPECT_EQ(Fresh(2), (std::vector<Word>{kRestWord, kRestWord, kLitWord}));
    EXPECT_EQ(Fresh(3), (std::vector<Word>{kRestWord, kRestWord}));
    EXPECT_TRUE(TileOn(2));
    EXPECT_TRUE(game->SequenceLit());

    // A touch during the show is ignored (a module armed from before may still report one).
    Touch(2);
    std::vector<Seen> show = Watch(3.0);
    EXPECT_TRUE(game->secuencias().empty()) << "a touch during the show is no step";
    ExpectLog(show, {{0.6, 2, kRestWord},
                     {0.9, 1, kLitWord},
                     {1.5, 1, kRestWord},
                     {1.8, 3, kLitWord},
                     {2.4, 3, kRestWord},
                     {2.7, 1, kArm},
                     {2.7, 2, kArm},
                     {2.7, 3, kArm}});
    EXPECT_FALSE(game->SequenceLit()) << "nothing lit in the recall";
    const double armedAt = startedAt + show.back().at;

    // Each right step is told so and arms every module again: the next step is timed from there.
    struct Want {
        int module;
        double wait;
        std::vector<std::vector<Word>> words;  // by module, after the judging
    };
    const Word right{NetCode::Correct, 1};
    const std::vector<Want> steps = {
        {2, 0.40, {{kArm}, {right, kArm}, {kArm}}},
        {1, 0.35, {{right, kArm}, {kArm}, {kArm}}},
        {3, 0.50, {{kRestWord}, {kRestWord}, {right, kRestWord}}},  // the last: the round is over,
                                                                    // all at rest
    };
    double from = armedAt;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const Secuencia s = TouchAfter(steps[i].wait, steps[i].module);
        EXPECT_EQ(s.failReason, Reason::None);
        EXPECT_EQ(s.nro, steps[i].module);
        EXPECT_EQ(s.round, 1);
        EXPECT_EQ(s.position, static_cast<int>(i) + 1);
        EXPECT_EQ(s.length, 3);
        EXPECT_NEAR(s.time, Now() - from, 0.02) << "timed from this step's own arming";
        from = Now();
        Settle();
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(Fresh(k), steps[i].words[static_cast<std::size_t>(k - 1)]) << "module " << k;
    }

    // Round 2, a step longer, after the between-time: its sequence is 1, 2, 1, 2.
    const std::vector<Seen> next = Watch(5.0);
    std::vector<int> lit;
    for (const Seen& s : next) {
        if (s.word == kLitWord)
            lit.push_back(s.module);
    }
    EXPECT_EQ(lit, (std::vector<int>{1, 2, 1, 2}));
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.back().word, kArm);

    // A wrong module loses it and, with two rounds played, ends the game.
    const Secuencia wrong = TouchAfter(0.4, 3);
    EXPECT_EQ(wrong.failReason, Reason::FailTouch);
    EXPECT_EQ(wrong.nro, 1) << "the record names the expected module";
    EXPECT_EQ(wrong.round, 2);
    EXPECT_EQ(wrong.position, 1);
    EXPECT_EQ(wrong.length, 4);
    Step(0);
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(game->lastListing());
    EXPECT_EQ(game->lastListing()->secuencias.size(), 4u);
    Settle();
    EXPECT_EQ(Fresh(3).front(), (Word{NetCode::Correct, 0}));
}

// The lighting time comes from its settings field: empty is 0.6 s, 200 to 3000 ms are taken, and
// anything else keeps the game from starting with the reason.
TEST_F(MemoryGameTest, TheSettingsFieldSetsHowLongEachLightingLasts) {
    const std::pair<const char*, std::optional<double>> texts[] = {{"", 0.6},
                                                                   {" ", 0.6},
                                                                   {"200", 0.2},
                                                                   {"3000", 3.0},
                                                                   {"199", std::nullopt},
                                                                   {"3001", std::nullopt},
                                                                   {"0", std::nullopt},
                                                                   {"0.5", std::nullopt},
                                                                   {"-600", std::nullopt},
                                                                   {"luz", std::nullopt}};
    for (const auto& [text, seconds] : texts)
        EXPECT_EQ(GameSettings::ShowTimeOf(text), seconds) << '"' << text << '"';

    InputField& field = settings->GetObject().AddChild("Memoria").AddComponent<InputField>();
    settings->memoriaField = field;
    field.text = "150";
    EXPECT_FALSE(game->ComenzarJuego(*settings));
    EXPECT_EQ(view->errorText->text, GameSettings::ShowTimeOutOfRange);
    field.text = "1000";
    draws = ScriptedDraws({2});
    AlignClock();
    ASSERT_TRUE(game->ComenzarJuego(*settings));
    startedAt = Now();
    Settle();
    ForgetReceived();
    const std::vector<Seen> first = Watch(1.5);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0].module, 3);
    EXPECT_EQ(first[0].word, kRestWord);
    EXPECT_NEAR(first[0].at, 1.0, 0.015) << "the first lighting lasts the field's time";
    EXPECT_EQ(first[1].word, kLitWord);
    EXPECT_NEAR(first[1].at, 1.3, 0.025);
}

// The expected step's module drops in the recall: that step ends as Disconnected, the next round
// keeps the length and is drawn among the modules left; unanswered, its first step times out.
TEST_F(MemoryGameTest, ADroppedModuleEndsItsRoundAndTheNextIsDrawnWithoutIt) {
    (void)Watch(3.0);  // the show
    ASSERT_EQ(TouchAfter(0.4, 2).failReason, Reason::None);

    BareModule* leaving = &at(1);
    for (auto& m : modules) {
        if (m.get() == leaving)
            m.reset();
    }
    std::erase(modules, nullptr);
    atPosition.erase(atPosition.begin());  // at(1) is module 2 now, at(2) module 3
    seen.erase(seen.begin());
    draws = ScriptedDraws();
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 2; }, 8000));
    ASSERT_EQ(game->secuencias().size(), 2u);
    const Secuencia& dropped = game->secuencias().back();
    EXPECT_EQ(dropped.failReason, Reason::Disconnected);
    EXPECT_EQ(dropped.nro, 1);
    EXPECT_EQ(dropped.position, 2);
    EXPECT_EQ(dropped.round, 1);

    // Round 2: three steps among tiles 2 and 3, then a recall nobody answers.
    (void)Watch(1.0 + 3 * 0.9 + 0.3);
    ASSERT_FALSE(draws.ranges.empty());
    EXPECT_EQ(draws.ranges.front(), (std::pair<int, int>{0, 2})) << "tile 1 is not drawn";
    (void)Watch(3.1);
    ASSERT_EQ(game->secuencias().size(), 3u);
    const Secuencia& late = game->secuencias().back();
    EXPECT_EQ(late.failReason, Reason::Timeout);
    EXPECT_EQ(late.round, 2);
    EXPECT_EQ(late.position, 1);
    EXPECT_EQ(late.length, 3) << "a dropout does not make the next round longer";
    EXPECT_EQ(late.nro, 2) << "the first of tiles 2 and 3";
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace Brellix::Testing
