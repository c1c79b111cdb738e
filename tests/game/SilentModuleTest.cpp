#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "results/ResultRow.h"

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
            if (m.get() != silent)
                m->Pump();
    }
    BareModule* silent = nullptr;  // polled no more: it takes nothing in, acknowledges nothing
};

TEST_F(SilentModuleTest, AnArmingNeverAcknowledgedEndsAsTheModulesSilence) {
    ConnectModules(2);
    board->SetCantModules(2);
    MakeGame(GameMode::Colores);
    ChooseColors({0}, 1);
    Times(3, 1);
    EndByCount("1");
    // The board showed the modules their rest colour (as pairing does): the hub has heard each
    // acknowledge something.
    for (int k = 0; k < server->clients().Count(); ++k)
        server->clients().At(k)->peer->Send(LinkMessage::Encode(NetCode::Tint, 0));
    Settle();
    AlignClock();
    silent = &at(1);
    draws = ScriptedDraws({0});  // module 1
    ASSERT_TRUE(game->ComenzarJuego(*settings));
    ASSERT_EQ(game->indexPending(), 1);
    ASSERT_TRUE(Testing::PumpUntil([&] { Step(0.1); }, [&] { return finished == 1; }, 40));

    const auto& records = game->lastListing()->secuencias;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].nro, 1);
    EXPECT_EQ(records[0].failReason, Reason::Unanswered) << "not the athlete's time-out";
    EXPECT_EQ(ResultRow(records[0]).StatusText(), "Módulo sin respuesta");
    EXPECT_FALSE(ResultRow(records[0]).Timed()) << "out of the average";
}

}  // namespace
}  // namespace Brellix::Testing
