#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/net/EnetEndpoint.h"
#include "platform/net/LinkProtocol.h"
#include "platform/net/MemoryNetwork.h"
#include "platform/net/NetAddress.h"
#include "support/DelayingRelay.h"
#include "support/LinkRecorder.h"

// What every endpoint of the link does, whatever carries it: the same table runs on real ENet over
// loopback and on the in-memory network the other tests use, so the fake stays faithful.

namespace Brellix::Testing {
namespace {

constexpr std::string_view Key = "BrellixLink";

// Real ENet on loopback; time is the wall clock and a step is a short real wait.
struct EnetLoopback {
    static constexpr bool ServicedOnItsOwnThread = true;
    // How late a real-time wait may end on a loaded machine.
    static constexpr double Lateness = 1.0;
    MonotonicClock clock;
    EnetEndpointFactory factory{clock};
    std::unique_ptr<DelayingRelay> relay;
    double Now() const { return clock.Now(); }
    void Step() { std::this_thread::sleep_for(std::chrono::microseconds(200)); }
    // A path to the hub on `port` that the test can cut: a relay, since an endpoint's own thread
    // keeps answering however its owner stalls.
    int PathTo(int port) {
        relay = std::make_unique<DelayingRelay>(port, DelayingRelay::Leg{}, DelayingRelay::Leg{});
        return relay->Port();
    }
    void CutPath() { relay->Cut(); }
};

// The in-memory network; time is what the test feeds in, a millisecond a step.
struct InMemory {
    static constexpr bool ServicedOnItsOwnThread = false;
    static constexpr double Lateness = 0;
    MemoryNetwork factory{7};
    ManualClock clock;
    double Now() const { return clock.Now(); }
    void Step() { clock.Advance(0.001); }
    // An endpoint here is serviced only by its owner's polls: one polled no more is silent.
    int PathTo(int port) { return port; }
    void CutPath() {}
};

// One end of the link: a recorder and its endpoint from the network under test.
struct End : LinkRecorder {
    std::unique_ptr<LinkEndpoint> endpoint;
};

template <class Network>
class LinkEndpointContract : public ::testing::Test {
  protected:
    Network network;
    std::vector<std::unique_ptr<End>> ends;

    End& MakeEnd() {
        auto end = std::make_unique<End>();
        end->endpoint = network.factory.Make(*end);
        end->answering = end->endpoint.get();
        EXPECT_TRUE(end->endpoint->Start(0));
        ends.push_back(std::move(end));
        return *ends.back();
    }
    End& MakeHub() {
        End& hub = MakeEnd();
        hub.policy = LinkRecorder::Policy::AcceptKey;
        hub.key = std::string(Key);
        return hub;
    }
    static NetAddress At(const End& end) {
        return *NetAddress::Parse("127.0.0.1", end.endpoint->LocalPort());
    }

    // Polls `polled` (every end when empty) until `done`, for at most `seconds` on the network's
    // own clock.
    bool Pump(const std::function<bool()>& done, double seconds = 5,
              std::vector<End*> polled = {}) {
        if (polled.empty())
            for (auto& e : ends)
                polled.push_back(e.get());
        const double start = network.Now();
        while (network.Now() - start < seconds) {
            for (End* e : polled)
                e->endpoint->Poll(network.Now());
            if (done())
                return true;
            network.Step();
        }
        return done();
    }
    void PumpFor(double seconds, std::vector<End*> polled = {}) {
        Pump([] { return false; }, seconds, std::move(polled));
    }
    LinkPeer& Connect(End& module, End& hub) {
        std::size_t before = hub.connected.size();
        module.endpoint->Connect(At(hub), Key);
        EXPECT_TRUE(
            Pump([&] { return !module.connected.empty() && hub.connected.size() > before; }));
        return *module.connected.at(0);
    }
};

using Networks = ::testing::Types<EnetLoopback, InMemory>;
class NetworkNames {
  public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, EnetLoopback> ? "Enet" : "Memory";
    }
};
TYPED_TEST_SUITE(LinkEndpointContract, Networks, NetworkNames);

TYPED_TEST(LinkEndpointContract, AdmissionFollowsTheHubsAnswer) {
    struct Case {
        const char* name;
        LinkRecorder::Policy policy;
        std::string_view presented;
        bool connects;
        DisconnectReason reason;
        std::uint32_t data;
    };
    const Case cases[] = {
        {"right key", LinkRecorder::Policy::AcceptKey, Key, true, {}, 0},
        {"wrong key", LinkRecorder::Policy::AcceptKey, "BrellixLinK", false,
         DisconnectReason::ConnectionRejected, LinkProtocol::DisconnectRejected},
        {"longer key", LinkRecorder::Policy::AcceptKey, "BrellixLink2", false,
         DisconnectReason::ConnectionRejected, LinkProtocol::DisconnectRejected},
        {"empty key", LinkRecorder::Policy::AcceptKey, "", false,
         DisconnectReason::ConnectionRejected, LinkProtocol::DisconnectRejected},
        {"rejected outright", LinkRecorder::Policy::RejectAll, Key, false,
         DisconnectReason::ConnectionRejected, LinkProtocol::DisconnectRejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->ends.clear();
        End& hub = this->MakeHub();
        End& requester = this->MakeEnd();
        hub.policy = c.policy;
        requester.endpoint->Connect(this->At(hub), c.presented);
        EXPECT_EQ(requester.EventCount(), 0) << "events arrive only inside Poll";
        ASSERT_TRUE(this->Pump(
            [&] { return !requester.connected.empty() || !requester.disconnects.empty(); }));
        ASSERT_EQ(hub.requests.size(), 1u);
        EXPECT_EQ(hub.requests[0], std::string(c.presented)) << "the key travels as is";
        if (c.connects) {
            ASSERT_TRUE(this->Pump([&] { return !hub.connected.empty(); }));
            EXPECT_EQ(hub.endpoint->ConnectedPeersCount(), 1);
            EXPECT_EQ(requester.endpoint->ConnectedPeersCount(), 1);
            EXPECT_EQ(hub.connected[0]->Address(), this->At(requester))
                << "the hub sees the module's own address and port";
        } else {
            ASSERT_EQ(requester.disconnects.size(), 1u);
            EXPECT_EQ(requester.disconnects[0].info.reason, c.reason);
            EXPECT_EQ(requester.disconnects[0].info.additionalData, c.data);
            EXPECT_TRUE(hub.connected.empty());
            EXPECT_EQ(hub.endpoint->ConnectedPeersCount(), 0);
        }
    }
}

TYPED_TEST(LinkEndpointContract, TheSeventeenthModuleIsToldItIsRefused) {
    End& hub = this->MakeHub();
    hub.admitAtMost = 16;
    for (int i = 0; i < 16; ++i)
        this->Connect(this->MakeEnd(), hub);
    ASSERT_EQ(hub.endpoint->ConnectedPeersCount(), 16);
    End& extra = this->MakeEnd();
    extra.endpoint->Connect(this->At(hub), Key);
    ASSERT_TRUE(this->Pump([&] { return !extra.disconnects.empty(); }));
    EXPECT_EQ(extra.disconnects[0].info.reason, DisconnectReason::ConnectionRejected);
    EXPECT_EQ(extra.disconnects[0].info.additionalData, LinkProtocol::DisconnectRejected);
    EXPECT_EQ(hub.endpoint->ConnectedPeersCount(), 16);
    EXPECT_TRUE(extra.connected.empty());
}

TYPED_TEST(LinkEndpointContract, ConnectingTwiceToOneAddressGivesTheSamePeer) {
    End& hub = this->MakeHub();
    End& module = this->MakeEnd();
    LinkPeer* first = module.endpoint->Connect(this->At(hub), Key);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(module.endpoint->Connect(this->At(hub), Key), first);
    EXPECT_EQ(first->Send(std::vector<std::uint8_t>(8, 1)), 0u) << "not accepted yet: dropped";
    ASSERT_TRUE(this->Pump([&] { return hub.connected.size() == 1; }));
    EXPECT_EQ(module.endpoint->Connect(this->At(hub), Key), first);
    this->PumpFor(0.1);
    EXPECT_EQ(hub.requests.size(), 1u);
}

TYPED_TEST(LinkEndpointContract, AStartThatCannotBindSaysWhyAndLeavesTheEndpointAsItWas) {
    End& hub = this->MakeHub();
    const int port = hub.endpoint->LocalPort();
    const std::string number = std::to_string(port);
    struct Case {
        const char* name;
        bool onTheRunningOne;
        int port;
        std::string said;
    };
    const Case cases[] = {
        {"a second start", true, 0, "El enlace ya está abierto en el puerto " + number},
        {"a taken port", false, port, "El puerto " + number + " lo usa otro programa"},
        {"below every port", false, -1, "Puerto no válido para el enlace: -1"},
        {"above every port", false, 65536, "Puerto no válido para el enlace: 65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        End other;
        other.endpoint = this->network.factory.Make(other);
        LinkEndpoint& endpoint = c.onTheRunningOne ? *hub.endpoint : *other.endpoint;
        const Status started = endpoint.Start(c.port);
        ASSERT_TRUE(started.IsError());
        EXPECT_EQ(started.GetError().message, c.said);
        EXPECT_EQ(hub.endpoint->LocalPort(), port) << "the running one keeps its port";
        EXPECT_FALSE(other.endpoint->IsRunning());
        EXPECT_EQ(other.endpoint->LocalPort(), 0);
    }
}

TYPED_TEST(LinkEndpointContract, DiscoveryIsAnsweredToTheRequestersOwnPort) {
    End& hub = this->MakeHub();
    End& remote = this->MakeEnd();
    hub.answerDiscovery = true;
    remote.endpoint->SetBroadcastAddress("127.255.255.255");
    const std::uint8_t request[] = {1};

    // Switched off, a request never reaches the hub's listener.
    remote.endpoint->SendDiscoveryRequest(request, hub.endpoint->LocalPort());
    this->PumpFor(0.1);
    EXPECT_EQ(hub.DiscoveryRequests(), 0);

    hub.endpoint->SetDiscoveryEnabled(true);
    remote.endpoint->SendDiscoveryRequest(request, hub.endpoint->LocalPort());
    ASSERT_TRUE(this->Pump([&] { return !remote.unconnected.empty(); }));
    ASSERT_EQ(hub.DiscoveryRequests(), 1);
    EXPECT_EQ(hub.unconnected[0].from.port, remote.endpoint->LocalPort())
        << "requests leave from the endpoint's own port, so answers come back to it";
    EXPECT_EQ(hub.unconnected[0].bytes, std::vector<std::uint8_t>{1});
    EXPECT_EQ(remote.unconnected[0].type, UnconnectedMessageType::DiscoveryResponse);
    EXPECT_EQ(remote.unconnected[0].from.port, hub.endpoint->LocalPort());
    EXPECT_EQ(remote.unconnected[0].bytes, std::vector<std::uint8_t>{2});
}

TYPED_TEST(LinkEndpointContract, MessagesOfEightBytesOrMoreArriveAsEightInTheOrderSent) {
    End& hub = this->MakeHub();
    LinkPeer& toHub = this->Connect(this->MakeEnd(), hub);
    std::vector<std::vector<std::uint8_t>> expected;
    std::optional<double> firstLeft;
    for (std::uint8_t i = 0; i < 100; ++i) {
        std::vector<std::uint8_t> word{i, 0, 0, 0, 0, 0, 0, 0x5A};
        EXPECT_EQ(toHub.Send(word), 1u + 2u * i) << "send numbers count from 1";
        if (i == 0)
            firstLeft = toHub.SentAt(1);
        expected.push_back(word);
        if (i % 2) {
            toHub.Send(std::vector<std::uint8_t>(7, i));  // too short: dropped by the receiver
        } else {
            std::vector<std::uint8_t> padded(9, i);  // firmware that pads: read as its first 8
            toHub.Send(padded);
            expected.push_back(std::vector<std::uint8_t>(8, i));
        }
    }
    ASSERT_TRUE(this->Pump([&] { return hub.messages.size() >= 150; }));
    this->PumpFor(0.1);
    ASSERT_EQ(hub.messages.size(), 150u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(hub.messages[i].bytes, expected[i]) << i;
    EXPECT_TRUE(toHub.SentAt(200).has_value());
    EXPECT_FALSE(toHub.SentAt(1).has_value()) << "only the last few stamps are kept";
    ASSERT_TRUE(firstLeft.has_value());
    EXPECT_LE(*firstLeft, hub.messages[0].receivedAt)
        << "a message arrives after it left, on the same clock";
}

TYPED_TEST(LinkEndpointContract, EachMessageIsAcknowledgedOnceTheOtherEndHasIt) {
    End& hub = this->MakeHub();
    End& module = this->MakeEnd();
    this->Connect(module, hub);
    LinkPeer& toModule = *hub.connected.at(0);
    const std::uint64_t n = toModule.Send(std::vector<std::uint8_t>(8, 0x15));
    ASSERT_TRUE(this->Pump([&] {
        auto d = toModule.DeliveryOf(n);
        return d && d->ackedAt.has_value();
    }));
    const Delivery d = *toModule.DeliveryOf(n);
    ASSERT_EQ(module.messages.size(), 1u);
    EXPECT_EQ(d.transmissions, 1);
    EXPECT_LE(d.sentAt, module.messages[0].receivedAt);
    EXPECT_GE(*d.ackedAt, module.messages[0].receivedAt) << "acknowledged once it was there";
    const RoundTrips trips = toModule.RecentRoundTrips();
    ASSERT_EQ(trips.count, 1);
    EXPECT_NEAR(trips.meanMs, (*d.ackedAt - d.sentAt) * 1000, 1e-9);
    EXPECT_FALSE(toModule.DeliveryOf(n + 1)) << "not sent";
}

TYPED_TEST(LinkEndpointContract, AnUnansweredRequestExpiresAfterThreeSeconds) {
    End& hub = this->MakeEnd();  // never answers
    End& module = this->MakeEnd();
    const double started = this->network.Now();
    module.endpoint->Connect(this->At(hub), Key);
    ASSERT_TRUE(this->Pump([&] { return !module.disconnects.empty(); }, 6.0));
    EXPECT_GE(this->network.Now() - started, 2.9);
    EXPECT_EQ(module.disconnects[0].info.reason, DisconnectReason::ConnectionFailed);
    EXPECT_EQ(module.disconnects[0].info.additionalData, LinkProtocol::DisconnectFailed);
    EXPECT_EQ(hub.requests.size(), 1u);
    EXPECT_TRUE(hub.connected.empty());
}

TYPED_TEST(LinkEndpointContract, NobodyThereIsAFailedConnection) {
    End& module = this->MakeEnd();
    End& gone = this->MakeEnd();
    NetAddress nobody = this->At(gone);
    gone.endpoint->Stop();
    module.endpoint->Connect(nobody, Key);
    ASSERT_TRUE(this->Pump([&] { return !module.disconnects.empty(); }, 8.0));
    EXPECT_EQ(module.disconnects[0].info.reason, DisconnectReason::ConnectionFailed);

    EXPECT_EQ(module.endpoint->Connect("no-such-host.invalid", 7002, Key), nullptr);
    EXPECT_EQ(module.disconnects.size(), 1u) << "reported at the next poll, not inside Connect";
    module.endpoint->Poll(this->network.Now());
    ASSERT_EQ(module.disconnects.size(), 2u);
    EXPECT_EQ(module.disconnects[1].info.reason, DisconnectReason::UnknownHost);
}

TYPED_TEST(LinkEndpointContract, AThreeSecondStallLosesNoPeer) {
    if constexpr (!TypeParam::ServicedOnItsOwnThread) {
        // An in-memory endpoint is serviced only by its owner's polls: not polling it is how the
        // tests silence a module, which is lost as the next case says.
        GTEST_SKIP() << "a stalled in-memory endpoint is a silent one";
    }
    End& hub = this->MakeHub();
    End& module = this->MakeEnd();
    this->Connect(module, hub);
    this->PumpFor(3.0, {&hub});  // the module's loop is stalled
    this->PumpFor(0.2);
    EXPECT_TRUE(hub.disconnects.empty());
    EXPECT_TRUE(module.disconnects.empty());
    EXPECT_EQ(hub.endpoint->ConnectedPeersCount(), 1);
}

TYPED_TEST(LinkEndpointContract, APeerThatFallsSilentIsLostWithinENetsTimeOut) {
    End& hub = this->MakeHub();
    End& module = this->MakeEnd();
    module.endpoint->Connect(
        *NetAddress::Parse("127.0.0.1", this->network.PathTo(hub.endpoint->LocalPort())), Key);
    ASSERT_TRUE(this->Pump([&] { return !module.connected.empty() && !hub.connected.empty(); }));
    this->PumpFor(0.3);
    LinkPeer& toModule = *hub.connected.at(0);
    ASSERT_TRUE(toModule.LastHeard().has_value());
    // From now on nothing of the module's reaches the hub.
    this->network.CutPath();
    const double lastHeard = *toModule.LastHeard();
    // On a loaded machine this process may not run for seconds while real time goes on: a stall
    // can only delay the moment the loss is seen, by as long as it lasts, so the stalls of this
    // loop are taken out of the upper bound (a manual clock never stalls).
    double stalled = 0, last = this->network.Now();
    ASSERT_TRUE(this->Pump(
        [&] {
            const double now = this->network.Now();
            if (now - last > 0.05)
                stalled += now - last;
            last = now;
            return !hub.disconnects.empty();
        },
        40.0, {&hub}));
    const double lostAfter = this->network.Now() - lastHeard;
    // (A few milliseconds sooner at most: the hub's last ping may have left just before the
    // module's last word came in, and its time-out runs from that ping.)
    EXPECT_GE(lostAfter, LinkProtocol::SilentPeerLostAfterMin - 0.05);
    EXPECT_LE(lostAfter - stalled, LinkProtocol::SilentPeerLostAfterMax + TypeParam::Lateness)
        << stalled << " s stalled";
    EXPECT_EQ(hub.disconnects[0].info.reason, DisconnectReason::Timeout);
    EXPECT_EQ(hub.endpoint->ConnectedPeersCount(), 0);
}

TYPED_TEST(LinkEndpointContract, StoppingSendsEveryPeerItsNoticeAndReportsNothingMore) {
    End& hub = this->MakeHub();
    End& first = this->MakeEnd();
    End& second = this->MakeEnd();
    End& pending = this->MakeEnd();
    this->Connect(first, hub);
    this->Connect(second, hub);
    Ref<LinkPeer> kept = hub.connected[0];
    hub.policy = LinkRecorder::Policy::Ignore;
    pending.endpoint->Connect(this->At(hub), Key);
    ASSERT_TRUE(this->Pump([&] { return hub.requests.size() == 3; }));

    // Sent to the hub but never polled there: it must not be reported after the stop.
    first.connected.at(0)->Send(std::vector<std::uint8_t>(8, 0x36));
    this->PumpFor(0.02, {&first, &second, &pending});
    int before = hub.EventCount();
    hub.endpoint->Stop();
    EXPECT_FALSE(kept) << "the endpoint let its peers go";
    hub.endpoint->Poll(this->network.Now());
    EXPECT_EQ(hub.EventCount(), before);
    EXPECT_EQ(hub.endpoint->LocalPort(), 0);

    ASSERT_TRUE(this->Pump(
        [&] {
            return !first.disconnects.empty() && !second.disconnects.empty() &&
                   !pending.disconnects.empty();
        },
        2.0, {&first, &second, &pending}));
    for (End* m : {&first, &second, &pending}) {
        EXPECT_EQ(m->disconnects[0].info.reason, DisconnectReason::RemoteConnectionClose);
        EXPECT_EQ(m->disconnects[0].info.additionalData, LinkProtocol::DisconnectStopped);
    }
}

}  // namespace
}  // namespace Brellix::Testing
