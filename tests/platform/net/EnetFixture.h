#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "platform/net/LinkProtocol.h"
#include "platform/net/LinkTestEndpoint.h"
#include "platform/net/RawEnetHost.h"

namespace Brellix::Testing {

// A hub endpoint and a module endpoint on loopback, and ways to join the hub by hand.
constexpr std::string_view Key = "BrellixLink";

class EnetEndpointTest : public ::testing::Test {
  protected:
    TestEndpoint hub;
    TestEndpoint module;
    int hubPort = 0;

    void SetUp() override {
        ASSERT_TRUE(hub.endpoint.Start(0));
        ASSERT_TRUE(module.endpoint.Start(0));
        hubPort = hub.endpoint.LocalPort();
        hub.policy = TestEndpoint::Policy::AcceptKey;
        hub.key = std::string(Key);
    }
    std::vector<LinkEndpoint*> both() { return {&hub.endpoint, &module.endpoint}; }

    // Serves the hub and a hand-made module until `done` holds.
    bool ServeBoth(RawEnetHost& firmware, const std::function<bool()>& done, double seconds = 5) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            hub.endpoint.Poll(WallClock().Now());
            firmware.Service(Now());
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    // Joins the hub as firmware does, by hand; the hub's poll runs meanwhile.
    bool JoinByHand(RawEnetHost& firmware, ENetPeer*& toHub) {
        toHub = firmware.Connect(hubPort);
        if (!toHub || !ServeBoth(firmware, [&] { return firmware.Connected(toHub); }))
            return false;
        RawEnetHost::Send(toHub, LinkProtocol::ControlChannel,
                          std::vector<std::uint8_t>(Key.begin(), Key.end()));
        firmware.Flush();
        return ServeBoth(firmware,
                         [&] { return firmware.Accepted(toHub) && !hub.connected.empty(); });
    }
    static double Now() { return WallClock().Now(); }

    LinkPeer& ConnectModule() {
        module.endpoint.Connect(Loopback(hubPort), Key);
        EXPECT_TRUE(
            PumpUntil([&] { return !module.connected.empty() && !hub.connected.empty(); }, both()));
        return *module.connected.at(0);
    }
};

}  // namespace Brellix::Testing
