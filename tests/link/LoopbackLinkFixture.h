#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "link/Config.h"
#include "platform/engine/EngineFixture.h"
#include "platform/net/EnetEndpoint.h"
#include "platform/net/LinkTestEndpoint.h"
#include "setup/FreePort.h"

namespace Brellix::Testing {

inline constexpr std::string_view LoopbackKey = "BrellixLink";

// An engine on the manual clock whose link runs on real ENet over loopback, for the tests of
// what real sockets bring (stray datagrams, floods). Every test gets ports of its own (tests run
// in parallel) and discovery goes to the loopback broadcast address.
class LoopbackLinkTest : public EngineTest {
  protected:
    int port = 0;
    std::vector<std::unique_ptr<TestEndpoint>> ends;
    EnetEndpointFactory endpoints{engine.GetClock()};

    LoopbackLinkTest() { engine.Provide<LinkEndpointFactory>(endpoints); }

    void SetUp() override {
        port = UseFreeHubPort();
        Config::Current().broadcastAddress = "127.255.255.255";
    }
    void TearDown() override { Config::Reset(); }

    // A module: its own endpoint on an ephemeral port.
    TestEndpoint& MakeEnd() {
        ends.push_back(std::make_unique<TestEndpoint>());
        EXPECT_TRUE(ends.back()->endpoint.Start(0));
        return *ends.back();
    }
    TestEndpoint& ConnectModule(std::string_view key = LoopbackKey) {
        TestEndpoint& m = MakeEnd();
        m.endpoint.Connect(Loopback(port), key);
        return m;
    }

    // Polls the test's own endpoints once.
    void PollEnds() {
        for (auto& e : ends)
            e->endpoint.Poll(WallClock().Now());
    }
    // Frames (each `frame` seconds on the manual clock) and polls until `done`, bounded in real
    // time: the sockets are real, the game clock is not.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5.0,
                  double frame = 1.0 / 60) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            Step(frame);
            PollEnds();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    // Runs frames with no clock movement for a short real time, so what is in flight lands.
    void Settle(double seconds = 0.05) {
        RunUntil([] { return false; }, seconds, 0.0);
    }
};

}  // namespace Brellix::Testing
