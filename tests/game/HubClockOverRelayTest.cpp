#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "game/HubTimedTouch.h"
#include "link/LinkMessage.h"
#include "platform/net/EnetFixture.h"
#include "support/DelayingRelay.h"

// The hub's clock over real sockets: firmware written against ENet alone (it sends 0 in its touch
// reports) reaches a real hub endpoint through a relay that holds every datagram 15 ms on the way
// in and 10 ms on the way back. Each recorded time must come within 6 ms of the firmware's own
// truth, and its stated bound hold that truth (at least 95 % of the time, as the bound is made).

namespace Brellix::Testing {
namespace {

constexpr int Trials = 20;

std::vector<std::uint8_t> Word(NetCode code, std::uint64_t payload) {
    const auto bytes = LinkMessage::Encode(code, payload);
    return {bytes.begin(), bytes.end()};
}

TEST_F(EnetEndpointTest, EveryHubTimedTouchThroughADelayingHopHoldsTheFirmwaresTruth) {
    DelayingRelay relay(hubPort, {0.015, 0}, {0.010, 0});
    RawEnetHost firmware;
    ENetPeer* toHub = firmware.Connect(relay.Port());
    ASSERT_TRUE(toHub);
    ASSERT_TRUE(ServeBoth(firmware, [&] { return firmware.Connected(toHub); }));
    RawEnetHost::Send(toHub, LinkProtocol::ControlChannel,
                      std::vector<std::uint8_t>(Key.begin(), Key.end()));
    firmware.Flush();
    ASSERT_TRUE(ServeBoth(firmware, [&] { return firmware.Accepted(toHub); }));
    Ref<LinkPeer> toFirmware = hub.connected.at(0);
    for (int i = 0; i < 8; ++i)  // the first colours: the hub's first round trips
        toFirmware->Send(Word(NetCode::Tint, 0));
    ASSERT_TRUE(ServeBoth(firmware, [&] { return toFirmware->RecentRoundTrips().count >= 8; }));

    // Serves both ends until `done`; `servedFrom`..`servedTo` span the firmware's service in
    // which it came true (the firmware took in, and acknowledged, what it got within it).
    double servedFrom = 0, servedTo = 0;
    auto serve = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 50000; ++i) {
            hub.endpoint.Poll(Now());
            servedFrom = Now();
            firmware.Service(servedFrom);
            servedTo = Now();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return false;
    };
    std::mt19937 random(3);
    int held = 0;
    double worstMs = 0;
    for (int trial = 0; trial < Trials; ++trial) {
        SCOPED_TRACE(trial);
        const std::size_t before = firmware.MessagesOn(toHub).size();
        hub.messages.clear();
        toFirmware->Send(Word(NetCode::Tint, 0xFF0000FF));
        const std::uint64_t arming = toFirmware->Send(Word(NetCode::ColorGame, 0));
        // The firmware lights as its host hands it the arming, and acknowledges it in the same
        // service: the moment is known to within that service.
        ASSERT_TRUE(serve([&] { return firmware.MessagesOn(toHub).size() >= before + 2; }));
        const double litFrom = servedFrom, litTo = servedTo;
        const double reaction = std::uniform_real_distribution<double>(0.15, 0.30)(random);
        ASSERT_TRUE(serve([&] { return Now() - litFrom >= reaction; }));
        const double touchFrom = Now();
        RawEnetHost::Send(toHub, LinkProtocol::MessageChannel, Word(NetCode::ColorGame, 0));
        firmware.Flush();
        const double touchTo = Now();
        ASSERT_TRUE(serve([&] { return !hub.messages.empty(); }));

        const TouchJudge::Verdict v = JudgeLikeTheHub(*toFirmware, hub.endpoint, arming,
                                                      hub.messages[0].receivedAt, litFrom, Now());
        ASSERT_TRUE(v.record);
        ASSERT_EQ(v.record->clock, Secuencia::Clock::Hub);
        // The truth lies between these (a busy machine may stretch the firmware's own steps).
        const double truthLow = touchFrom - litTo, truthHigh = touchTo - litFrom;
        const double errorMs =
            std::max({0.0, truthLow - v.record->time, v.record->time - truthHigh}) * 1000;
        worstMs = std::max(worstMs, errorMs);
        held += errorMs <= v.record->uncertaintyMs ? 1 : 0;
        EXPECT_LE(errorMs, 6.0);
        EXPECT_GT(v.record->hubTime - truthHigh, 0.020) << "uncorrected, it carries the round trip";
        toFirmware->Send(Word(NetCode::Correct, 1));
        toFirmware->Send(Word(NetCode::Tint, 0));
    }
    // The bound is one that holds at least 95 % of the time; on an idle machine every one does.
    EXPECT_GE(held, Trials * 95 / 100);
    std::printf(
        "[hub clock over a 15 ms + 10 ms hop] %d trials, worst |error| %.2f ms, %d bounds "
        "holding the truth\n",
        Trials, worstMs, held);
}

}  // namespace
}  // namespace Brellix::Testing
