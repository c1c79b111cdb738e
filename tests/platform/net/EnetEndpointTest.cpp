#include <enet/enet.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/net/EnetFixture.h"
#include "platform/net/LinkProtocol.h"

namespace Brellix::Testing {
namespace {

TEST_F(EnetEndpointTest, AdmissionFollowsTheHubsAnswer) {
    struct Case {
        const char* name;
        TestEndpoint::Policy policy;
        std::string_view presented;
        bool connects;
        DisconnectReason reason;
        std::uint32_t data;
    };
    const Case cases[] = {
        {"right key", TestEndpoint::Policy::AcceptKey, Key, true, {}, 0},
        {"wrong key", TestEndpoint::Policy::AcceptKey, "BrellixLinK", false,
         DisconnectReason::ConnectionRejected, LinkProtocol::DisconnectRejected},
        {"longer key", TestEndpoint::Policy::AcceptKey, "BrellixLink2", false,
         DisconnectReason::ConnectionRejected, LinkProtocol::DisconnectRejected},
        {"empty key", TestEndpoint::Policy::AcceptKey, "", false,
         DisconnectReason::ConnectionRejected, LinkProtocol::DisconnectRejected},
        {"rejected outright", TestEndpoint::Policy::RejectAll, Key, false,
         DisconnectReason::ConnectionRejected, LinkProtocol::DisconnectRejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEndpoint hubSide, requester;
        ASSERT_TRUE(hubSide.endpoint.Start(0));
        ASSERT_TRUE(requester.endpoint.Start(0));
        hubSide.policy = c.policy;
        hubSide.key = std::string(Key);
        requester.endpoint.Connect(Loopback(hubSide.endpoint.LocalPort()), c.presented);
        EXPECT_EQ(requester.EventCount(), 0) << "events arrive only inside Poll";
        std::vector<LinkEndpoint*> ends{&hubSide.endpoint, &requester.endpoint};
        ASSERT_TRUE(PumpUntil(
            [&] { return !requester.connected.empty() || !requester.disconnects.empty(); }, ends));
        ASSERT_EQ(hubSide.requests.size(), 1u);
        EXPECT_EQ(hubSide.requests[0], std::string(c.presented)) << "the key travels as is";
        if (c.connects) {
            ASSERT_TRUE(PumpUntil([&] { return !hubSide.connected.empty(); }, ends));
            EXPECT_EQ(hubSide.endpoint.ConnectedPeersCount(), 1);
            EXPECT_EQ(requester.endpoint.ConnectedPeersCount(), 1);
        } else {
            ASSERT_EQ(requester.disconnects.size(), 1u);
            EXPECT_EQ(requester.disconnects[0].info.reason, c.reason);
            EXPECT_EQ(requester.disconnects[0].info.additionalData, c.data);
            EXPECT_TRUE(hubSide.connected.empty());
            EXPECT_EQ(hubSide.endpoint.ConnectedPeersCount(), 0);
        }
    }
}

TEST_F(EnetEndpointTest, AnUnansweredRequestExpiresAfterThreeSeconds) {
    hub.policy = TestEndpoint::Policy::Ignore;
    auto started = std::chrono::steady_clock::now();
    module.endpoint.Connect(Loopback(hubPort), Key);
    ASSERT_TRUE(PumpUntil([&] { return !module.disconnects.empty(); }, both(), 6.0));
    double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(module.disconnects[0].info.reason, DisconnectReason::ConnectionFailed);
    EXPECT_EQ(module.disconnects[0].info.additionalData, LinkProtocol::DisconnectFailed);
    EXPECT_GE(waited, 2.9);
    EXPECT_EQ(hub.requests.size(), 1u);
    EXPECT_TRUE(hub.connected.empty());
}

TEST_F(EnetEndpointTest, NobodyThereIsAFailedConnection) {
    module.endpoint.SetConnectTimeout(300);
    module.endpoint.Connect(Loopback(FreeUdpPort()), Key);
    ASSERT_TRUE(PumpUntil([&] { return !module.disconnects.empty(); }, both()));
    EXPECT_EQ(module.disconnects[0].info.reason, DisconnectReason::ConnectionFailed);

    EXPECT_EQ(module.endpoint.Connect("no-such-host.invalid", 7002, Key), nullptr);
    EXPECT_EQ(module.disconnects.size(), 1u) << "reported at the next poll, not inside Connect";
    module.endpoint.Poll(WallClock().Now());
    ASSERT_EQ(module.disconnects.size(), 2u);
    EXPECT_EQ(module.disconnects[1].info.reason, DisconnectReason::UnknownHost);
}

TEST_F(EnetEndpointTest, APeerThatFallsSilentTimesOut) {
    RawEnetHost firmware;
    ENetPeer* toHub = nullptr;
    ASSERT_TRUE(JoinByHand(firmware, toHub));
    // The module stops servicing its host: no more acknowledgements reach the hub.
    const double silentFrom = Now();
    // On a loaded machine this process may not run for a while; ENet's clock goes on meanwhile,
    // so a stall can only delay the moment the loss is seen, by as long as the stall. Stalls are
    // taken out of the wait measured, which then tells the hub's ~3 s from ENet's own 5–30 s.
    double stalled = 0, last = silentFrom;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const double now = Now();
            if (now - last > 0.05)
                stalled += now - last;
            last = now;
            return !hub.disconnects.empty();
        },
        {&hub.endpoint}, 40.0));
    EXPECT_LT(Now() - silentFrom - stalled, 4.0)
        << "a dead module is lost within about 3 s (" << stalled << " s stalled)";
    EXPECT_EQ(hub.disconnects[0].info.reason, DisconnectReason::Timeout);
    EXPECT_EQ(hub.endpoint.ConnectedPeersCount(), 0);
}

TEST_F(EnetEndpointTest, AForeignProtocolIsTurnedAway) {
    // A plain ENet client that does not present our connect data.
    ENetHost* foreign = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(foreign, nullptr);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(hubPort);
    enet_host_connect(foreign, &address, 2, 0x12345678);
    std::optional<std::uint32_t> disconnectData;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!disconnectData && std::chrono::steady_clock::now() < deadline) {
        hub.endpoint.Poll(WallClock().Now());
        ENetEvent event;
        while (enet_host_service(foreign, &event, 1) > 0) {
            if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                disconnectData = event.data;
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
    }
    enet_host_destroy(foreign);
    ASSERT_TRUE(disconnectData.has_value());
    EXPECT_EQ(*disconnectData, LinkProtocol::DisconnectFailed);
    EXPECT_TRUE(hub.requests.empty());
    EXPECT_TRUE(hub.connected.empty());
}

TEST_F(EnetEndpointTest, MessagesReachTheListenerInOrder) {
    LinkPeer& toHub = ConnectModule();
    const std::vector<std::vector<std::uint8_t>> sent = {
        {0x33, 0, 0, 0, 0, 0, 0, 0},
        {},
        {1, 2, 3, 4, 5, 6, 7},
        {0xF5, 0x0F, 0x00, 0xF0, 0x0F, 0x00, 0x00, 0x00},
    };
    for (int round = 0; round < 20; ++round) {
        for (auto& bytes : sent)
            toHub.Send(bytes);
    }
    ASSERT_TRUE(PumpUntil([&] { return hub.messages.size() >= 40; }, both()));
    PumpFor(0.1, both());
    ASSERT_EQ(hub.messages.size(), 40u) << "7 and 0 bytes are dropped";
    for (std::size_t i = 0; i < hub.messages.size(); ++i)
        EXPECT_EQ(hub.messages[i].bytes, sent[i % 2 == 0 ? 0 : 3]) << i;
}

TEST_F(EnetEndpointTest, AMessageIsItsFirstEightBytes) {
    // Firmware that pads its packets, or sends them short, straight from ENet.
    RawEnetHost firmware;
    ENetPeer* toHub = nullptr;
    ASSERT_TRUE(JoinByHand(firmware, toHub));
    struct Case {
        std::vector<std::uint8_t> packet;
        bool reliable;
        std::optional<std::vector<std::uint8_t>> heard;
    };
    const Case cases[] = {
        {{0x36, 0, 0, 0, 0, 0, 0, 0}, true, std::vector<std::uint8_t>{0x36, 0, 0, 0, 0, 0, 0, 0}},
        {{0x37, 0x04, 0, 0, 0, 0, 0, 0, 0xEE},
         true,
         std::vector<std::uint8_t>{0x37, 0x04, 0, 0, 0, 0, 0, 0}},
        {std::vector<std::uint8_t>(64, 0x38), true, std::vector<std::uint8_t>(8, 0x38)},
        {{0x36, 0, 0, 0, 0, 0, 0}, true, std::nullopt},
        {{}, true, std::nullopt},
        {{0x36, 0, 0, 0, 0, 0, 0, 0}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.packet.size()) + " bytes");
        hub.messages.clear();
        RawEnetHost::Send(toHub, LinkProtocol::MessageChannel, c.packet, c.reliable);
        // A marker after it: once the marker is heard, the packet has been dealt with.
        RawEnetHost::Send(toHub, LinkProtocol::MessageChannel, {0x39, 0, 0, 0, 0, 0, 0, 0});
        firmware.Flush();
        ASSERT_TRUE(ServeBoth(firmware, [&] {
            return !hub.messages.empty() && hub.messages.back().bytes[0] == 0x39;
        }));
        if (c.heard) {
            ASSERT_EQ(hub.messages.size(), 2u);
            EXPECT_EQ(hub.messages[0].bytes, *c.heard);
        } else {
            EXPECT_EQ(hub.messages.size(), 1u);
        }
    }
}

TEST_F(EnetEndpointTest, ConnectingTwiceToOneAddressGivesTheSamePeer) {
    LinkPeer* first = module.endpoint.Connect(Loopback(hubPort), Key);
    LinkPeer* second = module.endpoint.Connect(Loopback(hubPort), Key);
    EXPECT_EQ(first, second);
    ASSERT_TRUE(PumpUntil([&] { return hub.connected.size() == 1; }, both()));
    EXPECT_EQ(module.endpoint.Connect(Loopback(hubPort), Key), first);
    PumpFor(0.1, both());
    EXPECT_EQ(hub.requests.size(), 1u);
}

TEST_F(EnetEndpointTest, StartingTwiceKeepsTheFirstSocket) {
    EXPECT_FALSE(hub.endpoint.Start(0));
    EXPECT_EQ(hub.endpoint.LocalPort(), hubPort);
    TestEndpoint other;
    EXPECT_FALSE(other.endpoint.Start(hubPort)) << "the port is taken";
    EXPECT_FALSE(other.endpoint.IsRunning());
}

TEST_F(EnetEndpointTest, StoppingSendsEveryPeerItsNoticeAndDeliversNothingQueued) {
    TestEndpoint second;
    ASSERT_TRUE(second.endpoint.Start(0));
    module.endpoint.Connect(Loopback(hubPort), Key);
    second.endpoint.Connect(Loopback(hubPort), Key);
    std::vector<LinkEndpoint*> all{&hub.endpoint, &module.endpoint, &second.endpoint};
    ASSERT_TRUE(PumpUntil(
        [&] {
            return hub.connected.size() == 2 && !module.connected.empty() &&
                   !second.connected.empty();
        },
        all));
    Ref<LinkPeer> kept = hub.connected[0];

    // Queued at the hub but never polled: it must not be reported after the stop.
    module.connected.at(0)->Send(std::vector<std::uint8_t>(8, 0x36));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int before = hub.EventCount();
    hub.endpoint.Stop();
    EXPECT_EQ(hub.EventCount(), before);
    EXPECT_FALSE(kept) << "the endpoint let its peers go";
    hub.endpoint.Poll(WallClock().Now());
    EXPECT_EQ(hub.EventCount(), before);

    std::vector<LinkEndpoint*> modules{&module.endpoint, &second.endpoint};
    ASSERT_TRUE(PumpUntil(
        [&] { return !module.disconnects.empty() && !second.disconnects.empty(); }, modules));
    for (TestEndpoint* m : {&module, &second}) {
        EXPECT_EQ(m->disconnects[0].info.reason, DisconnectReason::RemoteConnectionClose);
        EXPECT_EQ(m->disconnects[0].info.additionalData, LinkProtocol::DisconnectStopped);
    }
}

// Whether a child started now would hold descriptor `fd` open.
bool AChildInherits(int fd) {
    const std::string script = "test -e /proc/self/fd/" + std::to_string(fd);
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(EnetEndpointTest, AChildTheProgramStartsDoesNotGetTheSocket) {
    const int fd = hub.endpoint.SocketDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(AChildInherits(fd));
    // The check itself: a copy without close-on-exec is inherited.
    const int copy = ::dup(fd);
    ASSERT_GE(copy, 0);
    EXPECT_TRUE(AChildInherits(copy));
    ::close(copy);
}

class UnconnectedTest : public EnetEndpointTest {
  protected:
    RawSocket raw;
    std::vector<std::uint8_t> Datagram(std::vector<std::uint8_t> tail) {
        std::vector<std::uint8_t> d{0xFF, 0xFF, 0x42, 0x58};
        for (std::uint8_t b : tail)
            d.push_back(b);
        return d;
    }
    // Sends one datagram and reports what reached the hub's listener.
    std::vector<TestEndpoint::Unconnected> Deliver(const std::vector<std::uint8_t>& datagram) {
        hub.unconnected.clear();
        raw.SendTo(hubPort, datagram);
        PumpFor(0.05, {&hub.endpoint});
        return hub.unconnected;
    }
};

TEST_F(UnconnectedTest, KindsAndTheDiscoverySwitch) {
    struct Case {
        const char* name;
        bool discovery;
        std::vector<std::uint8_t> tail;
        std::optional<UnconnectedMessageType> type;
    };
    const Case cases[] = {
        {"request, switch on", true, {1, 1}, UnconnectedMessageType::Broadcast},
        {"request, switch off", false, {1, 1}, std::nullopt},
        {"response, switch off", false, {2, 2}, UnconnectedMessageType::DiscoveryResponse},
        {"plain message", false, {0, 9, 8}, UnconnectedMessageType::Basic},
        {"no data byte", true, {1}, std::nullopt},
        {"prefix only", true, {}, std::nullopt},
        {"unknown kind", true, {7, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub.endpoint.SetDiscoveryEnabled(c.discovery);
        auto got = Deliver(Datagram(c.tail));
        if (!c.type) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, *c.type);
        EXPECT_EQ(got[0].from, Loopback(raw.Port()));
        EXPECT_EQ(got[0].bytes, std::vector<std::uint8_t>(c.tail.begin() + 1, c.tail.end()));
    }
}

TEST_F(UnconnectedTest, DiscoveryPacketsOnTheWire) {
    // What a module's firmware sees: the exact bytes of a request and of a response.
    const std::uint8_t one[] = {1};
    const std::uint8_t two[] = {2};
    hub.endpoint.SetBroadcastAddress("127.255.255.255");
    hub.endpoint.SendDiscoveryRequest(one, raw.Port());
    EXPECT_EQ(raw.Receive(), Datagram({1, 1}));
    hub.endpoint.SendDiscoveryResponse(two, Loopback(raw.Port()));
    EXPECT_EQ(raw.Receive(), Datagram({2, 2}));
}

TEST_F(UnconnectedTest, BroadcastOnLoopbackReachesTheListener) {
    const std::uint8_t one[] = {1};
    hub.endpoint.SetDiscoveryEnabled(true);
    module.endpoint.SetBroadcastAddress("127.255.255.255");
    module.endpoint.SendDiscoveryRequest(one, hubPort);
    ASSERT_TRUE(PumpUntil([&] { return !hub.unconnected.empty(); }, both()));
    EXPECT_EQ(hub.unconnected[0].from.port, module.endpoint.LocalPort())
        << "requests leave from the endpoint's own port, so answers come back to it";
}

TEST_F(UnconnectedTest, AFloodIsLoggedAtMostOnceASecond) {
    LogCapture log;
    hub.endpoint.SetDiscoveryEnabled(true);
    for (int i = 0; i < 500; ++i)
        raw.SendTo(hubPort, Datagram({}));  // truncated
    PumpFor(0.2, {&hub.endpoint});
    // The first drop is written at once (nothing was held back before it); the rest of the
    // flood falls inside the same second.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, "Datagrama sin conexión descartado de " +
                                       Loopback(raw.Port()).ToString() + " (4 bytes)");
    EXPECT_TRUE(hub.unconnected.empty());
}

}  // namespace
}  // namespace Brellix::Testing
