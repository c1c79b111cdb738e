#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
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
// In the last few trials the relay loses the colour sent just before the arming: ENet takes the
// arming in and acknowledges it at once, but hands it over only after the colour's second copy,
// and the hub times it from that copy's acknowledgement.

namespace Brellix::Testing {
namespace {

constexpr int Trials = 20;
// Then the trials whose colour is lost (after the others: a loss widens the bounds that follow).
constexpr int HeldTrials = 4;
// An ENet datagram from the hub that carries a link message is at least this long (its header,
// the command's and the 8 bytes); pings and bare acknowledgements are shorter.
constexpr std::size_t MessageDatagramBytes = 18;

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
    std::size_t sent = 8;  // link messages the hub has sent the firmware
    std::mt19937 random(3);
    int held = 0;  // of the plain trials, the bounds holding the truth
    double worstMs = 0, widestMs = 0;
    for (int trial = 0; trial < Trials + HeldTrials; ++trial) {
        SCOPED_TRACE(trial);
        // Everything sent so far is in the firmware's hands: what comes next is this trial's.
        ASSERT_TRUE(serve([&] { return firmware.MessagesOn(toHub).size() == sent; }));
        const std::size_t before = sent;
        sent += 4;  // the colour, the arming, the verdict and the rest colour
        hub.messages.clear();
        const bool colourLost = trial >= Trials;
        if (colourLost)
            relay.LoseNextFromTarget(MessageDatagramBytes);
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
        if (colourLost) {
            const std::optional<Delivery> armed = toFirmware->DeliveryOf(arming);
            ASSERT_TRUE(armed && armed->ackedAt);
            EXPECT_EQ(armed->transmissions, 1);
            EXPECT_LT(*armed->ackedAt, litFrom) << "acknowledged before it was handed over";
            ASSERT_TRUE(armed->heldUntil) << "the colour it waited for, sent again, shows when";
            EXPECT_GE(*armed->heldUntil, litTo);
        }

        const TouchJudge::Verdict v = JudgeLikeTheHub(*toFirmware, hub.endpoint, arming,
                                                      hub.messages[0].receivedAt, litFrom, Now());
        ASSERT_TRUE(v.record);
        ASSERT_EQ(v.record->clock, Secuencia::Clock::Hub);
        // The truth lies between these (a busy machine may stretch the firmware's own steps).
        const double truthLow = touchFrom - litTo, truthHigh = touchTo - litFrom;
        const double errorMs =
            std::max({0.0, truthLow - v.record->time, v.record->time - truthHigh}) * 1000;
        worstMs = std::max(worstMs, errorMs);
        EXPECT_LE(errorMs, 6.0);
        if (colourLost) {
            EXPECT_LE(errorMs, v.record->uncertaintyMs) << "its bound covers either reading";
        } else {
            held += errorMs <= v.record->uncertaintyMs ? 1 : 0;
            widestMs = std::max(widestMs, v.record->uncertaintyMs);
        }
        EXPECT_GT(v.record->hubTime - truthHigh, 0.020) << "uncorrected, it carries the round trip";
        toFirmware->Send(Word(NetCode::Correct, 1));
        toFirmware->Send(Word(NetCode::Tint, 0));
    }
    // The truth is bracketed by the firmware's own service of this trial's arming (waiting for
    // every earlier message first, so that the last trial's verdict and rest colour, still on
    // their way, are not taken for the lighting). The bound is the hub's claim of at least 95 %;
    // a miss would be a return leg further from the others than the recent round trips showed.
    EXPECT_GE(held, Trials * 95 / 100);
    std::printf(
        "[hub clock over a 15 ms + 10 ms hop] %d trials, worst |error| %.2f ms, %d bounds "
        "holding the truth, the widest %.2f ms; %d armings held behind a lost colour\n",
        Trials, worstMs, held, widestMs, HeldTrials);
}

}  // namespace
}  // namespace Brellix::Testing
