#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "game/GameFixture.h"
#include "sim/VirtualModules.h"
#include "support/Loopback.h"

namespace Brellix::Testing {
namespace {

// A whole game against virtual modules over a poor network: 20 ± 10 ms each way and one
// transmission in ten lost. Loss only delays the link, so every touch is judged and every
// sequence is recorded, as on a real network.
class LossyNetworkGameTest : public GameTest {
  protected:
    void BeforeFrame() override {
        GameTest::BeforeFrame();
        if (virtuals)
            virtuals->Pump(clock.Now());
    }

    std::unique_ptr<VirtualModules> virtuals;
};

TEST_F(LossyNetworkGameTest, EveryTouchIsJudgedAndEverySequenceRecorded) {
    network.SetLatency(0.020, 0.010);
    network.SetLoss(0.10);
    VirtualModules::Options options;
    options.count = 4;
    options.hub = Loopback(port);
    options.key = Config::KeyConnection();
    options.seed = 2026;
    virtuals = std::make_unique<VirtualModules>(network, options);
    ASSERT_TRUE(virtuals->Start());
    ASSERT_TRUE(Testing::PumpUntil(
        [&] { Step(); },
        [&] { return virtuals->ConnectedCount() == 4 && server->clients().Count() == 4; }, 600));

    board->SetCantModules(4);
    MakeGame(GameMode::Colores);
    std::mt19937 random(7);
    game->SetRandomRange([&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi - 1)(random);
    });
    ChooseColors({0, 1}, 1);
    Times(3, 1);
    EndByCount("20");
    AlignClock();
    ASSERT_TRUE(game->ComenzarJuego(*settings)) << view->errorText->text;
    // 20 sequences of at most 1 s between and 3 s to touch: well inside 100 s of frames.
    ASSERT_TRUE(Testing::PumpUntil([&] { Step(); }, [&] { return finished == 1; }, 6000));

    ASSERT_EQ(game->secuencias().size(), 20u);
    for (const Secuencia& s : game->secuencias()) {
        EXPECT_EQ(s.failReason, Secuencia::FailReason::None) << "sequence of module " << s.nro;
        EXPECT_GT(s.time, 0.1f);
    }
    // The modules' side of it: 20 touches, each answered with a verdict, and nobody dropped.
    StepFrames(30);  // the last verdict on its way
    auto touches = virtuals->Touches();
    ASSERT_EQ(touches.size(), 20u);
    for (const TouchRecord& t : touches)
        EXPECT_EQ(t.verdict, 1) << "module " << t.module + 1;
    EXPECT_EQ(virtuals->ConnectedCount(), 4);
    EXPECT_EQ(server->clients().Count(), 4);
}

}  // namespace
}  // namespace Brellix::Testing
