#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "link/Config.h"
#include "support/Loopback.h"
#include "support/NetworkEnd.h"
#include "support/NetworkTest.h"
#include "support/Pumping.h"

namespace Brellix::Testing {

inline constexpr std::string_view TestKey = "BrellixLink";

// The name the link tests give their own ends.
using TestEndpoint = NetworkEnd;

// An engine on the manual clock with its link on the in-memory network, and the test's own ends
// on the same network. Discovery goes to the loopback broadcast address.
class LinkTest : public NetworkTest {
  protected:
    int port = 0;
    std::vector<std::unique_ptr<NetworkEnd>> ends;

    void SetUp() override {
        Config::Reset();
        port = Config::AppPort();
        Config::Current().broadcastAddress = "127.255.255.255";
    }
    void TearDown() override { Config::Reset(); }

    // A module: its own endpoint, on `port` or on one of the network's choosing.
    NetworkEnd& MakeEnd(int port = 0) {
        ends.push_back(std::make_unique<NetworkEnd>(network));
        EXPECT_TRUE(ends.back()->endpoint.Start(port));
        return *ends.back();
    }
    NetworkEnd& ConnectModule(std::string_view key = TestKey) {
        NetworkEnd& m = MakeEnd();
        m.endpoint.Connect(Loopback(port), key);
        return m;
    }

    // Polls the test's own endpoints once.
    void PollEnds() {
        for (auto& e : ends)
            e->endpoint.Poll(clock.Now());
    }
    // The test's ends are polled before every frame, as the modules they play run beside the hub.
    void BeforeFrame() override { PollEnds(); }
    // Frames of `frame` seconds on the manual clock until `done`: for at most `seconds` on that
    // clock, or, with the clock standing still, at most DefaultPumpSteps frames.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5.0,
                  double frame = 1.0 / 60) {
        int steps = frame > 0 ? static_cast<int>(std::ceil(seconds / frame)) : DefaultPumpSteps;
        return PumpUntil([&] { Step(frame); }, done, steps);
    }
    // Polls only the test's ends (no frames: the engine may be shut down) until `done`.
    bool PollUntil(const std::function<bool()>& done) {
        return PumpUntil([&] { PollEnds(); }, done);
    }
    // Frames with the clock standing still until nothing is in flight on the network.
    void Settle() {
        PumpUntilQuiet([&] { Step(0); }, [&] { return network.InFlight() > 0; });
    }
};

}  // namespace Brellix::Testing
