#include <gtest/gtest.h>

#include <random>

#include "link/LinkMessage.h"
#include "link/LoopbackLinkFixture.h"
#include "link/UDPServer.h"
#include "platform/log/Log.h"

namespace Brellix::Testing {
namespace {

struct Listener : Component {};

// Garbage of every kind at a hub with modules connected: nothing may crash, no module may lose
// its connection or its position, and the log must stay readable.
TEST_F(LoopbackLinkTest, BadInputNeverStopsTheHub) {
    auto& server = scene().CreateRoot("hub").AddComponent<UDPServer>();
    Step();
    std::vector<TestEndpoint*> modules;
    for (int i = 0; i < 4; ++i) {
        TestEndpoint& m = ConnectModule();
        ASSERT_TRUE(RunUntil([&] { return !m.connected.empty(); }));
        modules.push_back(&m);
    }
    std::vector<int> order;
    for (const auto& entry : server.clients())
        order.push_back(entry.peer->Address().port);

    auto& listener = scene().CreateRoot("game").AddComponent<Listener>();
    std::vector<int> touches;
    server.AddListener(NetCode::ColorGame, listener, [&](LinkPeer& peer, std::uint64_t) {
        touches.push_back(peer.Address().port);
    });

    const std::uint32_t seed = 20261223;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
    auto bytes = [&](std::size_t n) {
        std::vector<std::uint8_t> v(n);
        for (auto& b : v)
            b = byte();
        return v;
    };
    RawSocket raw;
    LogCapture log;
    auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 3000; ++i) {
        switch (random() % 5) {
            case 0:  // noise of any length
                raw.SendTo(port, bytes(random() % 600));
                break;
            case 1: {  // our prefix with a truncated or odd tail
                std::vector<std::uint8_t> d{0xFF, 0xFF, 0x42, 0x58};
                for (std::uint8_t b : bytes(random() % 3))
                    d.push_back(b);
                raw.SendTo(port, d);
                break;
            }
            case 2: {  // short and long link messages from a connected module
                std::size_t n = random() % 40;
                if (n == 8)
                    n = 9;
                modules[random() % modules.size()]->connected[0]->Send(bytes(n));
                break;
            }
            case 3: {  // well-formed words with codes nobody listens to
                std::uint64_t code = random() % 16;
                if (code == 6)
                    code = 9;
                auto word =
                    LinkMessage::ToBytes((static_cast<std::uint64_t>(random()) << 4) | code);
                modules[random() % modules.size()]->connected[0]->Send(word);
                break;
            }
            case 4:  // discovery requests with every first byte
                raw.SendTo(port, {0xFF, 0xFF, 0x42, 0x58, 1, byte()});
                break;
        }
        if (i % 50 == 0) {
            Step(0);
            PollEnds();
        }
    }
    Settle(0.3);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    ASSERT_EQ(server.clients().Count(), 4);
    std::vector<int> after;
    for (const auto& entry : server.clients())
        after.push_back(entry.peer ? entry.peer->Address().port : -1);
    EXPECT_EQ(after, order) << "every module keeps its position";
    for (TestEndpoint* m : modules)
        EXPECT_TRUE(m->disconnects.empty());

    // And the link still works.
    for (TestEndpoint* m : modules)
        m->connected[0]->Send(LinkMessage::Encode(NetCode::ColorGame, 0));
    ASSERT_TRUE(RunUntil([&] { return touches.size() == 4; }));
    EXPECT_EQ(touches, order) << "each touch from its own module, in the order sent";

    int warnings = 0;
    for (auto& line : log.Lines())
        warnings += line.level == LogLevel::Warning ? 1 : 0;
    EXPECT_GE(warnings, 1) << "the garbage was noticed";
    EXPECT_LE(warnings, static_cast<int>(seconds) + 1) << "at most one warning a second";
}

}  // namespace
}  // namespace Brellix::Testing
