#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/net/MemoryNetwork.h"
#include "platform/net/SendStamps.h"
#include "support/LinkRecorder.h"

// What the in-memory network adds to the endpoint contract: the conditions it is set to, its
// addresses, and runs that repeat for a seed.

namespace Brellix::Testing {
namespace {

constexpr std::string_view Key = "BrellixLink";

struct End : LinkRecorder {
    std::unique_ptr<LinkEndpoint> endpoint;
};

// A network, its ends and its time.
struct Lab {
    explicit Lab(std::uint32_t seed = 11) : network(std::make_unique<MemoryNetwork>(seed)) {}
    std::unique_ptr<MemoryNetwork> network;
    std::vector<std::unique_ptr<End>> ends;
    double now = 0;

    End& MakeEnd(int port = 0, std::string_view host = "127.0.0.1") {
        auto end = std::make_unique<End>();
        end->endpoint = network->Make(*end, host);
        end->answering = end->endpoint.get();
        end->policy = LinkRecorder::Policy::AcceptKey;
        end->key = std::string(Key);
        EXPECT_TRUE(end->endpoint->Start(port));
        ends.push_back(std::move(end));
        return *ends.back();
    }
    // One millisecond of the network's time, every endpoint polled at its end.
    void Tick() {
        now += 0.001;
        for (auto& e : ends)
            e->endpoint->Poll(now);
    }
    bool TickUntil(const std::function<bool()>& done, int ticks = 20000) {
        for (int i = 0; i < ticks && !done(); ++i)
            Tick();
        return done();
    }
    LinkPeer& Connect(End& module, End& hub) {
        module.endpoint->Connect(*NetAddress::Parse("127.0.0.1", hub.endpoint->LocalPort()), Key);
        EXPECT_TRUE(TickUntil([&] { return !module.connected.empty(); }));
        return *module.connected.at(0);
    }
    // Sends `count` numbered messages from `from`, one a millisecond, and returns how long each
    // took to reach `hub`.
    std::vector<double> Flights(LinkPeer& from, End& hub, int count) {
        hub.messages.clear();
        std::vector<double> sent;
        for (int i = 0; i < count; ++i) {
            std::uint64_t n = from.Send(
                std::vector<std::uint8_t>{static_cast<std::uint8_t>(i), 0, 0, 0, 0, 0, 0, 0});
            sent.push_back(from.SentAt(n).value_or(-1));
            Tick();
        }
        EXPECT_TRUE(
            TickUntil([&] { return hub.messages.size() == static_cast<std::size_t>(count); }));
        std::vector<double> at;  // flight of each, in arrival order
        for (std::size_t i = 0; i < hub.messages.size(); ++i) {
            EXPECT_EQ(hub.messages[i].bytes[0], static_cast<std::uint8_t>(i)) << "in order";
            at.push_back(hub.messages[i].receivedAt - sent.at(i));
        }
        return at;
    }
};

TEST(MemoryNetworkTest, AMessageTakesTheLatencyAndIsStampedWithTheFedTime) {
    Lab lab;
    lab.network->SetLatency(0.020);
    End& hub = lab.MakeEnd();
    LinkPeer& toHub = lab.Connect(lab.MakeEnd(), hub);
    EXPECT_EQ(toHub.RoundTripTime(), 40);
    const double sent = lab.now;
    std::uint64_t n = toHub.Send(std::vector<std::uint8_t>(8, 1));
    EXPECT_EQ(toHub.SentAt(n), sent);
    lab.Tick();
    EXPECT_TRUE(hub.messages.empty()) << "nothing arrives before its time";
    ASSERT_TRUE(lab.TickUntil([&] { return !hub.messages.empty(); }));
    EXPECT_NEAR(lab.now, sent + 0.020, 0.0011) << "delivered at the first poll after it arrived";
    EXPECT_EQ(hub.messages[0].receivedAt, lab.now) << "and stamped with that poll's time";
    EXPECT_DOUBLE_EQ(hub.endpoint->StampResolution(), 0.001) << "the time since the poll before";
}

TEST(MemoryNetworkTest, LossShowsAsDelayOnTheLinkAndAsMissingDiscovery) {
    Lab lab;
    lab.network->SetLatency(0.020, 0.010);
    lab.network->SetLoss(0.3);
    End& hub = lab.MakeEnd();
    End& module = lab.MakeEnd();
    LinkPeer& toHub = lab.Connect(module, hub);
    std::vector<double> flights = lab.Flights(toHub, hub, 300);
    ASSERT_EQ(flights.size(), 300u) << "a reliable message is never lost";
    int late = 0;
    for (std::size_t i = 0; i < flights.size(); ++i) {
        EXPECT_GE(flights[i], 0.010 - 1e-9) << i;
        late += flights[i] > 0.030 + 1e-9 ? 1 : 0;
        if (i > 0) {
            // Sent a millisecond apart: arriving in order means no shorter than the last less 1 ms.
            EXPECT_GE(flights[i], flights[i - 1] - 0.001 - 1e-9) << "none overtakes an earlier one";
        }
    }
    EXPECT_GT(late, 30) << "retransmissions delay about a third of them";

    hub.endpoint->SetDiscoveryEnabled(true);
    module.endpoint->SetBroadcastAddress("127.255.255.255");
    const std::uint8_t request[] = {1};
    for (int i = 0; i < 200; ++i)
        module.endpoint->SendDiscoveryRequest(request, hub.endpoint->LocalPort());
    lab.TickUntil([&] { return lab.network->InFlight() == 0; });
    EXPECT_GT(hub.DiscoveryRequests(), 100);
    EXPECT_LT(hub.DiscoveryRequests(), 180) << "a datagram is not sent again";
}

// Each direction of a path has its own conditions: a message's acknowledgement comes back the
// other way, so its round trip is the two latencies, and a loss either way (of the message or of
// its acknowledgement) shows as a message sent more than once.
TEST(MemoryNetworkTest, EachDirectionHasItsOwnConditionsAndAcknowledgementsComeBackTheOtherWay) {
    Lab lab;
    End& hub = lab.MakeEnd();
    End& module = lab.MakeEnd();
    lab.Connect(module, hub);
    const NetAddress hubAt = *NetAddress::Parse("127.0.0.1", hub.endpoint->LocalPort());
    const NetAddress moduleAt = *NetAddress::Parse("127.0.0.1", module.endpoint->LocalPort());
    lab.network->SetConditionsFrom(hubAt, {0.030, 0, 0});
    lab.network->SetConditionsFrom(moduleAt, {0.005, 0, 0});
    LinkPeer& toModule = *hub.connected.at(0);
    LinkPeer& toHub = *module.connected.at(0);
    EXPECT_EQ(toModule.RoundTripTime(), 35);
    std::vector<double> down = lab.Flights(toModule, module, 20);
    std::vector<double> up = lab.Flights(toHub, hub, 20);
    for (double f : down)
        EXPECT_NEAR(f, 0.030, 0.0011);
    for (double f : up)
        EXPECT_NEAR(f, 0.005, 0.0011);
    const RoundTrips trips = toModule.RecentRoundTrips();
    EXPECT_EQ(trips.count, 20);
    EXPECT_NEAR(trips.meanMs, 35, 1.1);
    EXPECT_DOUBLE_EQ(trips.resentShare, 0);

    lab.network->SetConditionsFrom(hubAt, {0.030, 0, 0.2});  // only the way out loses
    std::vector<std::uint64_t> sent;
    for (std::size_t i = 0; i < SendStamps::Capacity; ++i) {
        sent.push_back(toModule.Send(std::vector<std::uint8_t>(8, 1)));
        lab.Tick();
    }
    ASSERT_TRUE(lab.TickUntil([&] { return lab.network->InFlight() == 0; }));
    int resent = 0;
    for (std::uint64_t n : sent) {
        ASSERT_TRUE(toModule.DeliveryOf(n));
        const Delivery d = *toModule.DeliveryOf(n);
        ASSERT_TRUE(d.ackedAt) << "every message is acknowledged in the end";
        resent += d.transmissions > 1 ? 1 : 0;
        if (d.transmissions == 1) {
            EXPECT_GE(*d.ackedAt - d.sentAt, 0.035 - 1e-9);
        }
    }
    EXPECT_GT(resent, 4) << "about one in five";
    EXPECT_LT(resent, 25);
    EXPECT_GT(toModule.RecentRoundTrips().resentShare, 0);
}

TEST(MemoryNetworkTest, TheSameSeedGivesTheSameRun) {
    auto run = [](std::uint32_t seed) {
        Lab test(seed);
        test.network->SetLatency(0.020, 0.010);
        test.network->SetLoss(0.1);
        End& hub = test.MakeEnd();
        LinkPeer& toHub = test.Connect(test.MakeEnd(), hub);
        return test.Flights(toHub, hub, 50);
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST(MemoryNetworkTest, EachHostHasItsOwnPorts) {
    Lab lab;
    End& hub = lab.MakeEnd(7002);
    End& phone = lab.MakeEnd(7002, "10.0.0.2");
    End& module = lab.MakeEnd();
    module.endpoint->Connect(*NetAddress::Parse("10.0.0.2", 7002), Key);
    ASSERT_TRUE(lab.TickUntil([&] { return !phone.connected.empty(); }));
    EXPECT_TRUE(hub.requests.empty());
    EXPECT_EQ(phone.connected[0]->Address().Ip(), "127.0.0.1");
    End spare;
    spare.endpoint = lab.network->Make(spare, "10.0.0.2");
    EXPECT_FALSE(spare.endpoint->Start(7002));
}

TEST(MemoryNetworkTest, AClockJumpPastTheTimeOutLosesNoPeerThatIsStillPolled) {
    Lab lab;
    End& hub = lab.MakeEnd();
    End& module = lab.MakeEnd();
    lab.Connect(module, hub);
    // A test's clock may jump far at once, again and again; both ends are polled after each jump,
    // in either order.
    for (int jump = 0; jump < 3; ++jump) {
        lab.now += 30;
        module.endpoint->Poll(lab.now);
        hub.endpoint->Poll(lab.now);
    }
    for (int jump = 0; jump < 3; ++jump) {
        lab.now += 30;
        lab.Tick();
    }
    EXPECT_TRUE(hub.disconnects.empty());
    EXPECT_TRUE(module.disconnects.empty());
    EXPECT_EQ(hub.endpoint->ConnectedPeersCount(), 1);
}

TEST(MemoryNetworkTest, EndpointsOutliveTheirNetwork) {
    Lab lab;
    End& hub = lab.MakeEnd();
    End& module = lab.MakeEnd();
    lab.Connect(module, hub);
    lab.network.reset();
    lab.Tick();
    hub.endpoint->Stop();
    ASSERT_TRUE(lab.TickUntil([&] { return !module.disconnects.empty(); }));
    EXPECT_EQ(module.disconnects[0].info.reason, DisconnectReason::RemoteConnectionClose);
}

}  // namespace
}  // namespace Brellix::Testing
