#include "game/ModuleBoard.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/GameFixture.h"
#include "link/ColorWord.h"

namespace Brellix::Testing {
namespace {

// A board of 3 tiles over 3 connected modules, without any game.
class ModuleBoardTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ConnectModules(3);
        board->SetCantModules(3);
        Step();
        hub = *server;
        tiles = *board;
        moduleBoard.BindTiles();
        moduleBoard.SetRestColor(kOff);
    }
    std::vector<Word> Sent(int k) {
        Settle();
        return Fresh(k);
    }
    static Word TintOf(const Color& c) {
        return {NetCode::Tint, ColorWord::Encode(c.r, c.g, c.b, c.a)};
    }
    const LinkPeer& Peer(int k) { return *moduleBoard.PeerOf(k).Get(); }

    Ref<UDPServer> hub;
    Ref<SandboxModules> tiles;
    ModuleBoard moduleBoard{hub, tiles};
};

TEST_F(ModuleBoardTest, ShowLightsTheGivenModulesAndPutsTheOthersOut) {
    const std::vector<ModuleLight> lit = {{3, kOn1}, {1, kOn2}};
    moduleBoard.Show(lit);
    EXPECT_EQ(Sent(1), (std::vector<Word>{TintOf(kOn2)}));
    EXPECT_EQ(Sent(2), (std::vector<Word>{TintOf(kOff)}));
    EXPECT_EQ(Sent(3), (std::vector<Word>{TintOf(kOn1)}));
    EXPECT_EQ((std::vector<bool>{TileOn(1), TileOn(2), TileOn(3)}),
              (std::vector<bool>{true, false, true}));
    EXPECT_NE(moduleBoard.LitSend(Peer(1)), 0u);
    EXPECT_EQ(moduleBoard.LitSend(Peer(2)), 0u) << "put out is no lighting";
}

TEST_F(ModuleBoardTest, AnArmingReplacesTheOneBefore) {
    const std::vector<ModuleLight> lit = {{1, kOn1}};
    moduleBoard.Show(lit);
    moduleBoard.Arm(std::vector<int>{1, 3});
    const Word arm{NetCode::ColorGame, 0};
    EXPECT_EQ(Sent(1), (std::vector<Word>{TintOf(kOn1), arm}));
    EXPECT_EQ(Sent(2), (std::vector<Word>{TintOf(kOff)}));
    EXPECT_EQ(Sent(3), (std::vector<Word>{TintOf(kOff), arm}));
    EXPECT_GT(moduleBoard.ArmSend(Peer(1)), moduleBoard.LitSend(Peer(1)))
        << "the arming came after";
    EXPECT_TRUE(Peer(3).SentAt(moduleBoard.ArmSend(Peer(3))));
    EXPECT_EQ(moduleBoard.ArmSend(Peer(2)), 0u);

    moduleBoard.Arm(std::vector<int>{2});
    EXPECT_EQ(Sent(2), (std::vector<Word>{arm}));
    EXPECT_NE(moduleBoard.ArmSend(Peer(2)), 0u);
    EXPECT_EQ(moduleBoard.ArmSend(Peer(1)), 0u) << "an earlier arming is not kept";
    EXPECT_EQ(moduleBoard.ArmSend(Peer(3)), 0u);
}

}  // namespace
}  // namespace Brellix::Testing
