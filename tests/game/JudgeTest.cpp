#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/GameFixture.h"
#include "link/TouchReport.h"

namespace Brellix::Testing {
namespace {

using Reason = Secuencia::FailReason;

// A colour game on 3 tiles and 4 modules (the fourth without a tile), whose first target is
// module 2, lit at `litAt`.
class JudgeTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ConnectModules(4);
        board->SetCantModules(3);
        MakeGame(GameMode::Colores);
        ChooseColors({0}, 1);
        Times(3, 1);
        EndByTime(600);
        draws = ScriptedDraws({1});
        AlignClock();
        ASSERT_TRUE(game->ComenzarJuego(*settings));
        litAt = Now();
        for (int k = 1; k <= 4; ++k)  // module 4, with no tile, is put to rest and not armed
            ASSERT_TRUE(AwaitWords(k, k == 4 ? 1 : 4));
        Settle();
        ForgetReceived();
    }
    // The Correct payloads each module received since the last look.
    std::vector<std::vector<std::uint64_t>> Verdicts() {
        Settle();
        std::vector<std::vector<std::uint64_t>> verdicts;
        for (int k = 1; k <= 4; ++k) {
            verdicts.emplace_back();
            for (const Word& w : Fresh(k)) {
                if (w.code == NetCode::Correct)
                    verdicts.back().push_back(w.payload);
            }
        }
        return verdicts;
    }
    double litAt = 0;
};

TEST_F(JudgeTest, EachWayASequenceEnds) {
    struct Case {
        const char* name;
        std::function<void()> act;
        Reason reason;
        bool timed;
        std::vector<std::vector<std::uint64_t>> verdicts;
    };
    const std::vector<Case> cases = {
        {"the target touched",
         [this] {
             Step(0.5);
             ASSERT_TRUE(TouchAndJudge(2));
         },
         Reason::None,
         true,
         {{}, {1}, {}, {}}},
        {"another tile's module touched",
         [this] {
             Step(0.5);
             ASSERT_TRUE(TouchAndJudge(3, NetCode::NumberGame));
         },
         Reason::FailTouch,
         false,
         {{}, {}, {0}, {}}},
        {"nothing touched in time",
         [this] { Step(3.0); },
         Reason::Timeout,
         false,
         {{}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        ASSERT_EQ(game->secuencias().size(), 1u);
        const Secuencia& s = game->secuencias()[0];
        EXPECT_EQ(s.nro, 2) << "the record names the target, not the touched module";
        EXPECT_EQ(s.failReason, c.reason);
        EXPECT_DOUBLE_EQ(s.time, c.timed ? Now() - litAt : -1.0);
        EXPECT_EQ(game->indexPending(), -1);
        EXPECT_EQ(game->pendingTime(), -1);
        EXPECT_EQ(view->sequenceText->text, "2");
        EXPECT_EQ(Verdicts(), c.verdicts);

        // The next target lights after the between-time; the judged target's own time-out would
        // fall due while it is pending, had it not been cancelled.
        Step(1.0);
        EXPECT_NE(game->indexPending(), -1);
        Step(2.1);
        EXPECT_EQ(game->secuencias().size(), 1u);

        // Restart for the next case with the same first target.
        game->GetObject().Destroy();
        game = nullptr;
        MakeGame(GameMode::Colores);
        draws = ScriptedDraws({1});
        AlignClock();
        ASSERT_TRUE(game->ComenzarJuego(*settings));
        litAt = Now();
        Settle();
        ForgetReceived();
    }
}

TEST_F(JudgeTest, ATouchWithNothingPendingOnlySwitchesEverythingOff) {
    ASSERT_TRUE(TouchAndJudge(2));
    Settle();
    ForgetReceived();
    ASSERT_EQ(game->indexPending(), -1);  // in the between-time now
    Touch(1);
    ASSERT_TRUE(AwaitWords(4, 1));
    Settle();
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(Fresh(k), (std::vector<Word>{{NetCode::Tint, 0x808080FF}}))
            << "module " << k << ": no verdict";
    }
    EXPECT_EQ(game->secuencias().size(), 1u);
    Step(1.0);
    EXPECT_NE(game->indexPending(), -1) << "the sequence scheduled by the judging still starts";
}

TEST_F(JudgeTest, ATouchInTheFrameOfItsTimeOutWins) {
    Touch(2);
    // The report reaches the hub without a frame being run; then the one frame in which the
    // time-out also falls due runs: the poll comes before the delayed actions.
    ASSERT_EQ(network.InFlight(), 1u);
    Step(3.0);
    ASSERT_EQ(game->secuencias().size(), 1u);
    EXPECT_EQ(game->secuencias()[0].failReason, Reason::None);
    EXPECT_DOUBLE_EQ(game->secuencias()[0].time, 3.0);
    Step(0.5);
    EXPECT_EQ(game->secuencias().size(), 1u);
}

TEST_F(JudgeTest, AModuleWithoutATileCannotChangeAnyRecord) {
    // Module 4 holds the key but no tile of this game: its reports are dropped unjudged.
    for (int i = 0; i < 5; ++i)
        Touch(4);
    Settle();
    EXPECT_TRUE(game->secuencias().empty());
    EXPECT_EQ(game->indexPending(), 2);
    EXPECT_EQ(Verdicts(), (std::vector<std::vector<std::uint64_t>>{{}, {}, {}, {}}));
    Step(0.5);
    ASSERT_TRUE(TouchAndJudge(2));
    EXPECT_EQ(game->secuencias()[0].failReason, Reason::None);
}

TEST_F(JudgeTest, EachTouchIsTimedByTheBestClockItHas) {
    // The hub's clock far from its start: a single-precision clock would be 7.8 ms coarse here.
    const double offset = 24 * 3600.0 + 0.123;
    struct Case {
        const char* name;
        std::uint64_t payload;
        Secuencia::Clock clock;
        double time;
        double uncertaintyMs;
    };
    const std::vector<Case> cases = {
        {"a module that sends 0: the hub's stamps", 0, Secuencia::Clock::Hub, 0.45032, -1},
        {"a module that times itself", TouchReport::Encode(0.421337, 8), Secuencia::Clock::Module,
         0.421337, 0.008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->GetObject().Destroy();
        MakeGame(GameMode::Colores);
        draws = ScriptedDraws({1});
        clock.Set(offset);
        Step(0);
        ASSERT_TRUE(game->ComenzarJuego(*settings));
        const double lit = Now();
        Settle();
        clock.Set(lit + 0.45032);
        Step(0);
        at(2).Reply(NetCode::ColorGame, c.payload);
        ASSERT_TRUE(PumpUntil([&] { return !game->secuencias().empty(); }));
        const Secuencia& s = game->secuencias()[0];
        EXPECT_EQ(s.failReason, Reason::None);
        EXPECT_EQ(s.clock, c.clock);
        EXPECT_NEAR(s.time, c.time, 1e-9) << "exact at a 24 h offset";
        EXPECT_NEAR(s.frameTime, 0.45032, 1e-9);
        EXPECT_GE(s.rttMs, 0);
        if (c.clock == Secuencia::Clock::Module)
            EXPECT_DOUBLE_EQ(s.uncertaintyMs, c.uncertaintyMs);
        else
            EXPECT_GE(s.uncertaintyMs, s.rttMs / 2) << "half the round trip and the stamps";
    }
}

TEST_F(JudgeTest, AModuleThatSendsZeroPlaysAWholeGameTimedByTheHub) {
    game->GetObject().Destroy();
    MakeGame(GameMode::Colores);
    EndByCount("4");
    draws = ScriptedDraws();  // module 1 every time
    AlignClock();
    ASSERT_TRUE(game->ComenzarJuego(*settings));
    PumpAll(modules);  // the first lighting is in the module's hands as it is sent
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(PumpUntil([&] { return game->indexPending() >= 1; }));
        const double lit = Now();
        Step(0.3 + 0.05 * n);
        at(game->indexPending()).Reply(NetCode::ColorGame, 0);  // today's hardware
        ASSERT_TRUE(PumpUntil([&] { return game->secuencias().size() > static_cast<size_t>(n); }));
        const Secuencia& s = game->secuencias().back();
        EXPECT_EQ(s.failReason, Reason::None);
        EXPECT_EQ(s.clock, Secuencia::Clock::Hub);
        EXPECT_NEAR(s.time, Now() - lit, 1e-9);
        Step(1.0);
    }
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(game->lastListing());
    EXPECT_EQ(game->lastListing()->secuencias.size(), 4u);
}

TEST_F(JudgeTest, ATouchTooFastIsAnAnticipation) {
    Step(0.08);
    ASSERT_TRUE(TouchAndJudge(2));
    const Secuencia& s = game->secuencias()[0];
    EXPECT_EQ(s.failReason, Reason::Anticipation);
    EXPECT_NEAR(s.time, 0.08, 1e-9) << "the time is kept for the coach";
    EXPECT_EQ(Verdicts(), (std::vector<std::vector<std::uint64_t>>{{}, {0}, {}, {}}));
}

TEST_F(JudgeTest, ATouchReceivedAfterItsTimeOutIsATimeOut) {
    // The hub's loop stalls: the report waits on the socket while the time-out passes. It is
    // judged in the frame that ends the stall, before the time-out runs, by when it arrived.
    Step(0.6);
    Touch(2);
    ASSERT_EQ(network.InFlight(), 1u) << "the report waits for the hub's next poll";
    Step(2.6);
    ASSERT_EQ(game->secuencias().size(), 1u);
    EXPECT_EQ(game->secuencias()[0].failReason, Reason::Timeout) << "not Correcto at 3.2 s";
    EXPECT_EQ(Verdicts(), (std::vector<std::vector<std::uint64_t>>{{}, {}, {}, {}}));
    Step(1.0);
    EXPECT_EQ(game->secuencias().size(), 1u);
}

TEST_F(JudgeTest, AWrongTouchDoesNotWaitForASecondOne) {
    ASSERT_TRUE(TouchAndJudge(1));
    Touch(2);  // the target's touch now finds nothing pending
    Settle();
    ASSERT_EQ(game->secuencias().size(), 1u);
    EXPECT_EQ(game->secuencias()[0].failReason, Reason::FailTouch);
}

// Module 2 drops while it is the lit target: that sequence ends as its own outcome, tile 2 is
// never drawn again while it is away and no other module answers for it; back on its old
// address, it takes tile 2 again.
TEST_F(JudgeTest, AModuleThatDropsKeepsItsTileAndTakesItBackWhenItReturns) {
    BareModule* leaving = &at(2);
    const int leavingPort = leaving->LocalPort();
    for (auto& m : modules) {
        if (m.get() == leaving)
            m.reset();
    }
    std::erase(modules, nullptr);
    atPosition.erase(atPosition.begin() + 1);  // module k is now at(k) for k = 1, then k - 1
    seen.erase(seen.begin() + 1);
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 3; }, 8000));

    ASSERT_EQ(game->secuencias().size(), 1u);
    EXPECT_EQ(game->secuencias()[0].nro, 2);
    EXPECT_EQ(game->secuencias()[0].failReason, Reason::Disconnected);
    EXPECT_FALSE(board->modulesItems()[1]->connected());
    EXPECT_TRUE(board->modulesItems()[0]->connected() && board->modulesItems()[2]->connected());
    EXPECT_EQ(view->linkText->text, "Módulo 2 desconectado");
    EXPECT_FALSE(game->paused());

    // Every draw is among tiles 1 and 3; the second of them is tile 3, module 3.
    for (int round = 0; round < 3; ++round) {
        draws = ScriptedDraws({round % 2 == 0 ? 1 : 0});
        Step(1.0);
        const int expected = round % 2 == 0 ? 3 : 1;
        ASSERT_EQ(game->indexPending(), expected) << round;
        EXPECT_EQ(draws.ranges.front(), (std::pair<int, int>{0, 2})) << "tile 2 is not drawn";
        Step(0.3);  // a person's reaction, not a false start
        ASSERT_TRUE(TouchAndJudge(expected == 3 ? 2 : 1));  // at(2) is module 3 now
        EXPECT_EQ(game->secuencias().back().failReason, Reason::None);
        EXPECT_EQ(game->secuencias().back().nro, expected);
    }

    // Module 2 comes back from its old address: tile 2 is its again, at rest, and drawn again.
    auto back = std::make_unique<BareModule>(network, clock);
    ASSERT_TRUE(back->Start(port, leavingPort));
    BareModule* returned = back.get();
    modules.push_back(std::move(back));
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 4 && returned->Connected(); }));
    EXPECT_TRUE(board->modulesItems()[1]->connected());
    EXPECT_EQ(view->linkText->text, "");
    atPosition.insert(atPosition.begin() + 1, returned);
    seen.insert(seen.begin() + 1, 0);
    draws = ScriptedDraws({1});
    Step(1.0);
    ASSERT_EQ(game->indexPending(), 2);
    ASSERT_TRUE(AwaitWords(2, 3));
    Step(0.3);
    ASSERT_TRUE(TouchAndJudge(2));
    EXPECT_EQ(game->secuencias().back().nro, 2);
    EXPECT_EQ(game->secuencias().back().failReason, Reason::None);
}

// Losing every module pauses the game: the clock stands, nothing is drawn or timed out, and
// "Reanudar" shows once a module is back and goes on from there.
TEST_F(JudgeTest, LosingEveryModulePausesUntilResumedWithOneBack) {
    const int firstPort = at(1).LocalPort();
    modules.clear();
    atPosition.clear();
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 0; }, 8000));
    EXPECT_TRUE(game->paused());
    EXPECT_EQ(view->linkText->text, GamePresenter::AllLost);
    EXPECT_FALSE(view->resumeButton->activeSelf());
    const std::size_t recorded = game->secuencias().size();
    const std::string clockAtPause = view->timeText->text;
    Step(30);
    Step(30);
    EXPECT_EQ(game->secuencias().size(), recorded) << "no time-outs blamed on the athlete";
    EXPECT_EQ(view->timeText->text, clockAtPause);
    EXPECT_TRUE(game->running());

    auto back = std::make_unique<BareModule>(network, clock);
    ASSERT_TRUE(back->Start(port, firstPort));
    BareModule* returned = back.get();
    modules.push_back(std::move(back));
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 1 && returned->Connected(); }));
    EXPECT_TRUE(game->paused()) << "the coach chooses when to go on";
    EXPECT_TRUE(view->resumeButton->activeSelf());
    EXPECT_EQ(view->linkText->text, GamePresenter::BackAgain);

    game->Reanudar();
    EXPECT_FALSE(game->paused());
    EXPECT_FALSE(view->resumeButton->activeSelf());
    EXPECT_EQ(view->linkText->text, "Módulos 2 y 3 desconectados");
    Step(1.0);
    EXPECT_EQ(game->indexPending(), 1) << "the only tile with its module";
    Step(0.5);
    EXPECT_NE(view->timeText->text, clockAtPause) << "the clock runs again";
}

}  // namespace
}  // namespace Brellix::Testing
