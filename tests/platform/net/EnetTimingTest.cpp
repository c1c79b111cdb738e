#include <enet/enet.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/net/EnetFixture.h"

namespace Brellix::Testing {
namespace {

const std::vector<std::uint8_t> Touch = {0x36, 0, 0, 0, 0, 0, 0, 0};
const std::vector<std::uint8_t> Verdict = {0x14, 0, 0, 0, 0, 0, 0, 0};

// The hub's polling thread stops for 3 s in the middle of a session (a long frame, a screen that
// loads): its host keeps answering, so nobody is lost, and what arrived meanwhile carries the
// moment it arrived.
TEST_F(EnetEndpointTest, AThreeSecondStallLosesNoPeer) {
    LinkPeer& moduleToHub = ConnectModule();
    RawEnetHost firmware;
    ENetPeer* toHub = nullptr;
    ASSERT_TRUE(JoinByHand(firmware, toHub));
    // This firmware gives up on a hub that acknowledges nothing for 2 s.
    enet_peer_timeout(toHub, 8, 1000, 2000);

    const double stallStart = Now();
    double sentAt = 0;
    while (Now() - stallStart < 3.0) {  // neither endpoint is polled
        firmware.Service(Now());
        if (sentAt == 0 && Now() - stallStart >= 1.0) {
            sentAt = Now();
            RawEnetHost::Send(toHub, LinkProtocol::MessageChannel, Touch);
            firmware.Flush();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double pollAt = Now();
    hub.endpoint.Poll(pollAt);

    EXPECT_TRUE(firmware.disconnects.empty()) << "the hub kept acknowledging";
    EXPECT_TRUE(hub.disconnects.empty());
    ASSERT_EQ(hub.messages.size(), 1u);
    EXPECT_EQ(hub.messages[0].bytes, Touch);
    EXPECT_GE(hub.messages[0].receivedAt, sentAt);
    EXPECT_LT(hub.messages[0].receivedAt, pollAt - 1.5) << "stamped on arrival, not at the poll";

    // Both still work, both ways.
    hub.connected.at(1)->Send(Verdict);
    moduleToHub.Send(Touch);
    ASSERT_TRUE(ServeBoth(firmware, [&] {
        module.endpoint.Poll(Now());
        return !firmware.MessagesOn(toHub).empty() && hub.messages.size() == 2;
    }));
    EXPECT_EQ(firmware.MessagesOn(toHub)[0].bytes, Verdict);
    EXPECT_TRUE(module.disconnects.empty());
}

TEST_F(EnetEndpointTest, StampsAreTakenAtTheSocketNotAtThePoll) {
    RawEnetHost firmware;
    ENetPeer* toHub = nullptr;
    ASSERT_TRUE(JoinByHand(firmware, toHub));
    Ref<LinkPeer> toFirmware = hub.connected.at(0);

    // A touch that waits 200 ms for its poll.
    const double touched = Now();
    RawEnetHost::Send(toHub, LinkProtocol::MessageChannel, Touch);
    firmware.Flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double pollAt = Now();
    hub.endpoint.Poll(pollAt);
    ASSERT_EQ(hub.messages.size(), 1u);
    EXPECT_GE(hub.messages[0].receivedAt, touched);
    EXPECT_LT(hub.messages[0].receivedAt, pollAt - 0.15);

    // A message the hub sends is stamped as it leaves, with no poll needed.
    const double asked = Now();
    const std::uint64_t number = toFirmware->Send(Verdict);
    ASSERT_GT(number, 0u);
    std::optional<double> left;
    for (int i = 0; i < 1000 && !left; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        left = toFirmware->SentAt(number);
    }
    ASSERT_TRUE(left.has_value());
    ASSERT_TRUE(
        firmware.ServiceUntil([&] { return !firmware.MessagesOn(toHub).empty(); }, 2.0, Now));
    EXPECT_GE(*left, asked);
    EXPECT_LE(*left, firmware.MessagesOn(toHub)[0].at) << "it left before it arrived";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    hub.endpoint.Poll(Now());
    EXPECT_EQ(toFirmware->SentAt(number), left) << "a poll does not stamp it again";
    EXPECT_FALSE(toFirmware->SentAt(number + 1).has_value()) << "not sent yet";
}

// Firmware that only does what ENet does acknowledges each message as it takes it in; the hub
// stamps that acknowledgement as it arrives, and counts the sends it took.
TEST_F(EnetEndpointTest, EachMessagesAcknowledgementIsStampedWithTheSendsItTook) {
    RawEnetHost firmware;
    ENetPeer* toHub = nullptr;
    ASSERT_TRUE(JoinByHand(firmware, toHub));
    Ref<LinkPeer> toFirmware = hub.connected.at(0);

    const std::uint64_t prompt = toFirmware->Send(Verdict);
    ASSERT_TRUE(ServeBoth(firmware, [&] {
        auto d = toFirmware->DeliveryOf(prompt);
        return d && d->ackedAt;
    }));
    const Delivery first = *toFirmware->DeliveryOf(prompt);
    ASSERT_EQ(firmware.MessagesOn(toHub).size(), 1u);
    EXPECT_EQ(first.transmissions, 1);
    EXPECT_GE(*first.ackedAt, firmware.MessagesOn(toHub)[0].at)
        << "acknowledged after the firmware had it";
    EXPECT_LT(*first.ackedAt - first.sentAt, 0.1) << "a loopback round trip";
    EXPECT_EQ(toFirmware->RecentRoundTrips().count, 1);

    // The firmware stops servicing for a while: ENet sends the message again meanwhile, and the
    // acknowledgement that finally comes says so.
    const std::uint64_t unanswered = toFirmware->Send(Verdict);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(toFirmware->DeliveryOf(unanswered)->ackedAt) << "nothing acknowledged it yet";
    ASSERT_TRUE(ServeBoth(firmware,
                          [&] { return toFirmware->DeliveryOf(unanswered)->ackedAt.has_value(); }));
    const Delivery resent = *toFirmware->DeliveryOf(unanswered);
    EXPECT_GT(resent.transmissions, 1);
    EXPECT_GE(*resent.ackedAt - resent.sentAt, 0.4);
    EXPECT_EQ(toFirmware->RecentRoundTrips().count, 1) << "a resent message measures no round trip";

    // Messages still unacknowledged when the hub stops are let go with their peer.
    toFirmware->Send(Verdict);
    hub.endpoint.Stop();
}

TEST_F(EnetEndpointTest, HealthIsWhatEnetMeasures) {
    LinkPeer& toHub = ConnectModule();
    Ref<LinkPeer> toModule = hub.connected.at(0);
    // ENet starts from a guess of 500 ms and learns the loopback's real round trip from the
    // acknowledgements of this traffic.
    ASSERT_TRUE(PumpUntil(
        [&] {
            toHub.Send(Touch);
            const int rtt = toModule->Health().roundTripMs;
            return rtt > 0 && rtt < 20;  // 0: not sampled yet
        },
        both()));
    LinkHealth health = toModule->Health();
    EXPECT_EQ(toModule->RoundTripTime(), health.roundTripMs);
    EXPECT_LE(health.roundTripMs, health.roundTripP99Ms);
    EXPECT_LE(health.roundTripP99Ms, health.roundTripMaxMs);
    EXPECT_DOUBLE_EQ(health.packetLoss, 0.0) << "nothing is lost on loopback";
}

}  // namespace
}  // namespace Brellix::Testing
