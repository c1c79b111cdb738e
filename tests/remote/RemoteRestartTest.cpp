// The remote against a hub in a process of its own, over real loopback sockets and in real time:
// a hub that answers discovery in the original one-byte form is found, and found again after it
// restarts.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "link/Config.h"
#include "link/UDPClient.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/EnetEndpoint.h"
#include "platform/net/FreePort.h"
#include "remote/HubProcess.h"

namespace Brellix::Testing {
namespace {

using Steady = std::chrono::steady_clock;

class RemoteRestartTest : public ::testing::Test {
  protected:
    LogCapture quiet;
    MonotonicClock clock;
    Engine engine{clock};
    EnetEndpointFactory endpoints{engine.GetClock()};
    UDPClient* client = nullptr;

    void SetUp() override {
        Config::Reset();
        Config::Current().appPort = FreeUdpPort();
        Config::Current().bindPort = FreeUdpPort();
        Config::Current().broadcastAddress = "127.255.255.255";
        engine.Provide<LinkEndpointFactory>(endpoints);
    }
    void TearDown() override {
        engine.Shutdown();
        Config::Reset();
    }
    void MakeRemote(bool automatic) {
        auto link = Object::Make("-- UDP CONNECTION --");
        client = &link->AddComponent<UDPClient>();
        client->isAutomatic = automatic;
        engine.GetScene().Add(std::move(link));
        engine.RunFrame();
    }
    bool Connected() const { return client && client->Server(); }
    // Frames about a millisecond apart until `done`, for at most `seconds` of real time.
    bool RunUntil(HubProcess& hub, const std::function<bool()>& done, double seconds) {
        auto deadline = Steady::now() + std::chrono::duration<double>(seconds);
        while (Steady::now() < deadline) {
            engine.RunFrame();
            hub.Drain();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

TEST_F(RemoteRestartTest, ByDiscoveryTheRemoteFindsAHubThatAnswersInTheOriginalForm) {
    HubProcess hub(Config::AppPort(), {"--original-discovery", "1"});
    ASSERT_TRUE(hub.running()) << "the test hub did not start";
    MakeRemote(true);
    ASSERT_TRUE(RunUntil(
        hub, [&] { return Connected() && hub.peers() == 1; }, 5.0));
}

TEST_F(RemoteRestartTest, WithAGivenAddressTheRemoteIsBackWithinFourSecondsOfAHubRestart) {
    HubProcess hub(Config::AppPort(), {"--original-discovery", "1"});
    ASSERT_TRUE(hub.running()) << "the test hub did not start";
    MakeRemote(false);
    client->ManualConnect("127.0.0.1");
    ASSERT_TRUE(RunUntil(
        hub, [&] { return Connected() && hub.peers() == 1; }, 5.0));

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        hub.Stop();
        ASSERT_TRUE(RunUntil(
            hub, [&] { return !Connected(); }, 5.0))
            << "the notice came";
        // Away for a second, then a new hub on the same port.
        RunUntil(
            hub, [] { return false; }, 1.0);
        hub.Start();
        ASSERT_TRUE(hub.WaitUntilReady(restart + 1));
        const auto back = Steady::now();
        ASSERT_TRUE(RunUntil(
            hub, [&] { return Connected(); }, 8.0));
        EXPECT_LE(std::chrono::duration<double>(Steady::now() - back).count(), 4.0);
    }
}

}  // namespace
}  // namespace Brellix::Testing
