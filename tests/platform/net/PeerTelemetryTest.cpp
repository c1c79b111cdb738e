#include "platform/net/PeerTelemetry.h"

#include <gtest/gtest.h>

#include <vector>

namespace Brellix {
namespace {

TEST(PeerTelemetryTest, HealthOverTheRecentWindow) {
    struct Case {
        const char* name;
        std::vector<int> samples;  // oldest first
        int latest, p99, max;
    };
    std::vector<int> hundred(100, 2);
    hundred[40] = 90;  // one spike in a hundred: it is the max, not the p99
    std::vector<int> twoSpikes = hundred;
    twoSpikes[70] = 80;  // two in a hundred: the p99 is the smaller spike
    std::vector<int> rolledOver(PeerTelemetry::WindowSamples, 3);
    rolledOver.insert(rolledOver.begin(), 400);  // ENet's first guess, older than the window
    const Case cases[] = {
        {"nothing yet", {}, 0, 0, 0},
        {"one sample", {7}, 7, 7, 7},
        {"one spike in a hundred", hundred, 2, 2, 90},
        {"two spikes in a hundred", twoSpikes, 2, 80, 90},
        {"a spike that left the window", rolledOver, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeerTelemetry telemetry;
        for (int s : c.samples)
            telemetry.Sample(s, 1, 0.25);
        LinkHealth health = telemetry.Health();
        EXPECT_EQ(health.roundTripMs, c.latest);
        EXPECT_EQ(telemetry.RoundTripMs(), c.latest);
        EXPECT_EQ(health.roundTripP99Ms, c.p99);
        EXPECT_EQ(health.roundTripMaxMs, c.max);
        EXPECT_DOUBLE_EQ(health.packetLoss, c.samples.empty() ? 0.0 : 0.25);
    }
}

TEST(PeerTelemetryTest, SendStampsAreKeptForTheRecentSends) {
    PeerTelemetry telemetry;
    for (std::uint64_t n = 1; n <= 100; ++n)
        telemetry.RecordSend(n, static_cast<double>(n) / 10);
    EXPECT_EQ(telemetry.SentAt(100), 10.0);
    EXPECT_EQ(telemetry.SentAt(37), 3.7) << "within the last " << SendStamps::Capacity;
    EXPECT_FALSE(telemetry.SentAt(36).has_value()) << "too old";
    EXPECT_FALSE(telemetry.SentAt(101).has_value()) << "not sent";
    EXPECT_FALSE(telemetry.SentAt(0).has_value());
}

TEST(PeerTelemetryTest, AMessageArrivedBeforeAResentOneWaitedForIt) {
    struct Case {
        const char* name;
        int firstTransmissions;              // of message 1, sent just before message 2
        std::optional<double> firstAckedAt;  // none: still awaited
        std::optional<double> heldUntil;     // what message 2's delivery says
        bool behindUnacknowledged;
    };
    // Both leave at 1.0; message 2 is acknowledged at 1.030.
    const Case cases[] = {
        {"the first copy of the one before was lost", 2, 1.075, 1.075, false},
        {"acknowledgements of two that arrived at once, in either order", 1, 1.031, std::nullopt,
         false},
        {"the one before was acknowledged first", 2, 1.029, std::nullopt, false},
        {"the one before is still awaited", 1, std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeerTelemetry telemetry;
        telemetry.RecordSend(1, 1.0);
        telemetry.RecordSend(2, 1.0);
        telemetry.RecordAck(2, 1.030, 1);
        if (c.firstAckedAt)
            telemetry.RecordAck(1, *c.firstAckedAt, c.firstTransmissions);
        const std::optional<Delivery> second = telemetry.DeliveryOf(2);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->heldUntil, c.heldUntil);
        EXPECT_EQ(second->behindUnacknowledged, c.behindUnacknowledged);
        EXPECT_FALSE(telemetry.DeliveryOf(1)->heldUntil) << "nothing before the first";
    }
}

}  // namespace
}  // namespace Brellix
