#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "game/GameFixture.h"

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
        for (int k = 1; k <= 4; ++k)
            ASSERT_TRUE(AwaitWords(k, k == 4 ? 2 : 4));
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
    float litAt = 0;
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
        {"a module without a tile touched",
         [this] { ASSERT_TRUE(TouchAndJudge(4)); },
         Reason::FailTouch,
         false,
         {{}, {}, {}, {0}}},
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
        EXPECT_FLOAT_EQ(s.time, c.timed ? Now() - litAt : -1.0f);
        EXPECT_EQ(game->indexPending(), -1);
        EXPECT_EQ(game->pendingTime(), -1);
        EXPECT_EQ(game->sequenceText->text, "2");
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
    EXPECT_FLOAT_EQ(game->secuencias()[0].time, 3.0f);
    Step(0.5);
    EXPECT_EQ(game->secuencias().size(), 1u);
}

TEST_F(JudgeTest, AWrongTouchDoesNotWaitForASecondOne) {
    ASSERT_TRUE(TouchAndJudge(1));
    Touch(2);  // the target's touch now finds nothing pending
    Settle();
    ASSERT_EQ(game->secuencias().size(), 1u);
    EXPECT_EQ(game->secuencias()[0].failReason, Reason::FailTouch);
}

TEST_F(JudgeTest, AModuleThatLeftIsNoLongerReachedAndNothingBreaks) {
    // Module 2, the target, goes away: the table closes up, so module number 4 has no peer.
    ASSERT_TRUE(TouchAndJudge(2));
    Settle();
    (void)Fresh(4);
    BareModule* leaving = &at(2);
    for (auto& m : modules) {
        if (m.get() == leaving)
            m.reset();
    }
    std::erase(modules, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 3; }, 8000));
    draws = ScriptedDraws({2});
    Step(1.0);  // the next sequence: tile 3 is the target, reaching what was module 4
    EXPECT_EQ(game->indexPending(), 3);
    ASSERT_TRUE(AwaitWords(4, 2));
    EXPECT_EQ(Fresh(4), (std::vector<Word>{{NetCode::Tint, 0x0000FFFF}, {NetCode::ColorGame, 0}}));
    Step(3.0);
    ASSERT_EQ(game->secuencias().size(), 2u);
    EXPECT_EQ(game->secuencias()[1].failReason, Reason::Timeout);
}

}  // namespace
}  // namespace Brellix::Testing
