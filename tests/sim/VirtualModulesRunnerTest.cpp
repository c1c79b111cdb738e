/*
 * Runs virtual modules and the hub's server in one engine, over the same in-memory network, and
 * checks that they connect and that one can be paired. RunUntil advances the frames that drive
 * both sides, so the test never pumps the modules itself.
 */
#include <gtest/gtest.h>

#include "link/LinkFixture.h"
#include "link/UDPServer.h"
#include "sim/VirtualModulesRunner.h"

namespace Brellix::Testing {
namespace {

struct PairingScreen : Component {};

// Virtual modules pumped by the hub's own frame loop, as `brellix --simulate N` runs them.
TEST_F(LinkTest, SimulatedModulesJoinTheHubInItsOwnProcess) {
    auto& server = scene().CreateRoot("hub").AddComponent<UDPServer>();
    VirtualModules::Options options;
    options.count = 4;
    options.hub = Loopback(port);
    options.key = Config::KeyConnection();
    options.seed = 99;
    // Spawned after the server, whose port the options already name.
    auto& runner = VirtualModulesRunner::Spawn(scene(), network, options);
    EXPECT_TRUE(runner.GetObject().SurvivesScreenChange());
    ASSERT_TRUE(RunUntil([&] { return server.clients().Count() == 4; }));

    // Pair module number 2, as the pairing screen does.
    auto& screen = scene().CreateRoot("pairing").AddComponent<PairingScreen>();
    std::vector<int> replies;
    server.AddListener(NetCode::Pairing, screen,
                       [&](LinkPeer& peer, std::uint64_t) { replies.push_back(peer.Id()); });
    // Peers are indexed from 0, so index 1 is module number 2, the number sent as the payload.
    Ref<LinkPeer> second = server.clients().PeerAt(1);
    const Ref<LinkPeer> to[] = {second};
    server.SendData(NetCode::Pairing, 2, to);
    float asked = engine.FrameTime();
    ASSERT_TRUE(RunUntil([&] { return !replies.empty(); }));
    EXPECT_EQ(replies, std::vector<int>{second->Id()});
    EXPECT_LT(engine.FrameTime() - asked, Config::timeOutPairing);
    int shown = 0;
    // Counts over all modules, so a request that reached more than its one addressee would show.
    for (auto& m : runner.Modules().Modules())
        shown += m->PairingNumber() == 2 ? 1 : 0;
    EXPECT_EQ(shown, 1) << "exactly one module shows the number";
}

}  // namespace
}  // namespace Brellix::Testing
