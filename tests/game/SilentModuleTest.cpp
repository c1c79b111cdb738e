#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "results/ResultRow.h"
#include "setup/LinkBadge.h"

// A module that stops answering (killed, out of range) while it is lit: its arming is never
// acknowledged, so the athlete was perhaps never shown the light, and the sequence is the
// module's silence, not the athlete's time-out.

namespace Brellix::Testing {
namespace {

using Reason = Secuencia::FailReason;

class SilentModuleTest : public GameTest {
  protected:
    void BeforeFrame() override { PumpLive(); }
    void AfterFrame() override { PumpLive(); }
    void PumpLive() {
        for (const auto& m : modules)
            if (!everyoneSilent && m.get() != silent)
                m->Pump();
    }
    BareModule* silent = nullptr;  // polled no more: it takes nothing in, acknowledges nothing
    bool everyoneSilent = false;

    // Less time to touch than the link takes to lose a silent module (2.5 s at the soonest), so
    // the lighting ends at its time-out while the module is still connected.
    static constexpr int Timeout = 2;

    // A colour game of one lighting on two modules.
    void OneLightingGame() {
        ConnectModules(2);
        board->SetCantModules(2);
        MakeGame(GameMode::Colores);
        ChooseColors({0}, 1);
        Times(Timeout, 1);
        EndByCount("1");
    }
    // The game of one lighting of module 1 runs to its end: the record is the module's silence.
    void ExpectItsSilence();
    // Two modules shown their rest colour, as pairing does: the hub has heard each acknowledge
    // something.
    void TwoModulesAtRest() {
        ConnectModules(2);
        board->SetCantModules(2);
        RestColourToEach();
    }
    void RestColourToEach() {
        for (int k = 0; k < server->clients().Count(); ++k)
            server->clients().At(k)->peer->Send(LinkMessage::Encode(NetCode::Tint, 0));
        Settle();
    }
};

TEST_F(SilentModuleTest, AnArmingNeverAcknowledgedEndsAsTheModulesSilence) {
    OneLightingGame();
    RestColourToEach();
    AlignClock();
    silent = &at(1);
    draws = ScriptedDraws({0});  // module 1
    ASSERT_TRUE(game->ComenzarJuego(*settings));
    ASSERT_EQ(game->indexPending(), 1);
    ExpectItsSilence();
}

// The same for a module that took its arming in and then fell silent, lit: a touch may have been
// made and lost with it.
TEST_F(SilentModuleTest, AModuleSilentSinceItsArmingEndsAsItsSilence) {
    OneLightingGame();
    Settle();
    AlignClock();
    draws = ScriptedDraws({0});  // module 1
    ASSERT_TRUE(game->ComenzarJuego(*settings));
    PumpAll(modules);  // it has the arming, and acknowledges it
    Step(0.2);
    silent = &at(1);
    ExpectItsSilence();
}

void SilentModuleTest::ExpectItsSilence() {
    ASSERT_TRUE(Testing::PumpUntil([&] { Step(0.1); }, [&] { return finished == 1; }, 40));

    const auto& records = game->lastListing()->secuencias;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].nro, 1);
    EXPECT_EQ(records[0].failReason, Reason::Unanswered) << "not the athlete's time-out";
    EXPECT_EQ(ResultRow(records[0]).StatusText(), "Módulo sin respuesta");
    EXPECT_FALSE(ResultRow(records[0]).Timed()) << "out of the average";
}

// A module that has gone silent is not drawn while another one answers, and its strap says so
// within a second.
TEST_F(SilentModuleTest, ASilentModuleIsNotDrawnAndItsStrapSaysSo) {
    TwoModulesAtRest();
    auto strapObject = Object::Make("Strap");
    LinkBadge& strap = strapObject->AddComponent<LinkBadge>();
    strap.label = strapObject->AddChild("Label").AddComponent<Text>();
    Object& strapShown = scene().Add(std::move(strapObject));
    (void)strapShown;
    for (int k = 0; k < server->clients().Count(); ++k) {
        if (server->clients().At(k)->peer->Address().port == at(1).LocalPort())
            strap.Watch(server->clients().At(k)->peer);
    }
    Step(0);
    EXPECT_NE(strap.label->text, "sin respuesta") << "it answers";

    silent = &at(1);
    const double from = clock.Now();
    ASSERT_TRUE(Testing::PumpUntil([&] { Step(0.05); },
                                   [&] { return strap.label->text == "sin respuesta"; }, 40));
    EXPECT_LE(clock.Now() - from, 1.0) << "shown within a second";
    EXPECT_TRUE(strap.marked());

    MakeGame(GameMode::Colores);
    ChooseColors({0}, 1);
    Times(3, 1);
    EndByCount("3");
    draws = ScriptedDraws();
    ASSERT_TRUE(game->ComenzarJuego(*settings));
    EXPECT_EQ(game->indexPending(), 2) << "only the module that answers is lit";
    ASSERT_FALSE(draws.ranges.empty());
    EXPECT_EQ(draws.ranges.back(), (std::pair<int, int>{0, 1})) << "drawn among one module";
}

// Every connected module has gone silent, none lost yet: the game lights none of them (nobody
// could touch one) and says it waits; the first that answers again is lit.
TEST_F(SilentModuleTest, WithEveryModuleSilentTheGameWaitsForOneToAnswer) {
    TwoModulesAtRest();
    MakeGame(GameMode::Colores);
    ChooseColors({0}, 1);
    Times(Timeout, 1);
    EndByCount("3");
    everyoneSilent = true;
    for (int i = 0; i < 10; ++i)
        Step(0.05);  // half a second: both are "sin respuesta", and still connected
    ASSERT_TRUE(game->ComenzarJuego(*settings));
    for (int i = 0; i < 10; ++i)
        Step(0.05);
    EXPECT_EQ(game->indexPending(), -1) << "no silent module is lit";
    EXPECT_FALSE(game->SequenceLit());
    EXPECT_EQ(view->linkText->text, GamePresenter::NoneAnswers);
    EXPECT_TRUE(game->secuencias().empty()) << "nothing is anybody's miss";
    ASSERT_EQ(server->clients().Count(), 2) << "not lost yet";

    everyoneSilent = false;
    ASSERT_TRUE(
        Testing::PumpUntil([&] { Step(0.05); }, [&] { return game->indexPending() > 0; }, 20));
    EXPECT_TRUE(view->linkText->text.empty());
}

// In a memory game's recall a step waits on one module: its silence ends the round as the
// module's, not as the athlete's time-out.
TEST_F(SilentModuleTest, AMemoryStepWhoseModuleFellSilentEndsAsItsSilence) {
    ConnectModules(3);
    board->SetCantModules(3);
    MakeGame(GameMode::Memoria);
    ChooseColors({0}, 1);
    Times(1, 1);  // the show and a step's wait well inside the time the link takes to lose it
    EndByCount("1");
    Settle();
    AlignClock();
    draws = ScriptedDraws({1, 0, 1});  // the show: modules 2, 1, 3
    ASSERT_TRUE(game->ComenzarJuego(*settings));
    // Module 2 has shown its light and acknowledged it; it falls silent before the recall is
    // armed, the first step of which is its own.
    for (int i = 0; i < 24; ++i)
        Step(0.1);  // the show is over; the recall is armed 0.3 s later
    silent = &at(2);
    ASSERT_TRUE(
        Testing::PumpUntil([&] { Step(0.1); }, [&] { return !game->secuencias().empty(); }, 80));
    const Secuencia& first = game->secuencias().front();
    EXPECT_EQ(first.nro, 2);
    EXPECT_EQ(first.failReason, Reason::Unanswered) << "not the athlete's time-out";
}

}  // namespace
}  // namespace Brellix::Testing
