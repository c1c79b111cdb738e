/*
 * Puts a hub connection and module endpoints on loopback and checks the connection's life:
 * obtained through main(), started, started again, stopped, destroyed and replaced. A hub made
 * with AddComponent needs a Step before its endpoint runs, so the tests step before they expect it
 * to be running. Modules are NetworkEnd records whose lists of connects and disconnects fill while
 * the link is run, and the waits watch those lists. While the hub runs the tests wait with
 * RunUntil; once it is stopped or destroyed they wait with PollUntil.
 */
#include <gtest/gtest.h>

#include "link/LinkFixture.h"
#include "link/LinkMessage.h"
#include "link/UDPServer.h"
#include "platform/log/Log.h"

namespace Brellix::Testing {
namespace {

using UDPConnectionTest = LinkTest;

TEST_F(UDPConnectionTest, MainIsAPlainConnectionThatAnswersDiscoveryButAdmitsNobody) {
    // No server was added here, so main() supplies the base class itself, and a second call must
    // return that same object.
    UDPConnection& connection = UDPConnection::main();
    EXPECT_EQ(&UDPConnection::main(), &connection);
    EXPECT_EQ(connection.GetObject().name(), "-- UDP CONNECTION --");
    EXPECT_TRUE(connection.GetObject().SurvivesScreenChange());
    EXPECT_EQ(dynamic_cast<UDPServer*>(&connection), nullptr);
    Step();
    ASSERT_TRUE(connection.Manager()->IsRunning());

    NetworkEnd& searcher = MakeEnd();
    LogCapture log;
    searcher.endpoint.SetBroadcastAddress("127.255.255.255");
    const std::uint8_t request[] = {1};
    searcher.endpoint.SendDiscoveryRequest(request, port);
    Settle();
    ASSERT_EQ(searcher.unconnected.size(), 1u);
    EXPECT_EQ(searcher.unconnected[0].type, UnconnectedMessageType::DiscoveryResponse);
    EXPECT_TRUE(
        log.Contains("Request de 127.0.0.1:" + std::to_string(searcher.endpoint.LocalPort())));

    NetworkEnd& module = MakeEnd();
    module.endpoint.Connect(Loopback(port), TestKey);
    // A refused module would see ConnectionRejected. This one gets no reply at all, so the wait
    // has to outlast its own connection attempts.
    ASSERT_TRUE(RunUntil([&] { return !module.disconnects.empty(); }, 6.0));
    EXPECT_EQ(module.disconnects[0].info.reason, DisconnectReason::ConnectionFailed)
        << "the request is left to expire";
}

TEST_F(UDPConnectionTest, ASecondConnectionDestroysItselfAndLeavesTheFirstRunning) {
    auto& first = scene().CreateRoot("hub screen").AddComponent<UDPServer>();
    Step();
    // The Ref turns false once its object is destroyed, which already holds when AddComponent
    // returns. The reference second is therefore read only before any frame is stepped.
    Ref<Object> duplicate = scene().CreateRoot("another screen");
    auto& second = duplicate->AddComponent<UDPServer>();
    EXPECT_FALSE(duplicate) << "destroyed at creation";
    EXPECT_EQ(second.Manager(), nullptr) << "and it never made an endpoint";
    EXPECT_EQ(&UDPConnection::main(), &first);
    StepFrames(2);
    EXPECT_TRUE(first.Manager()->IsRunning());

    NetworkEnd& module = ConnectModule();
    EXPECT_TRUE(RunUntil([&] { return !module.connected.empty(); }));
}

TEST_F(UDPConnectionTest, StartingTwiceLeavesOneEndpoint) {
    auto& server = scene().CreateRoot("hub").AddComponent<UDPServer>();
    Step();
    LinkEndpoint* endpoint = server.Manager();
    // The Step above has already started the link, so both calls must change nothing: same
    // endpoint object, same port, and one module still makes one table entry.
    server.StartConnection();
    server.StartConnection();
    EXPECT_EQ(server.Manager(), endpoint);
    EXPECT_EQ(endpoint->LocalPort(), port);
    NetworkEnd& module = ConnectModule();
    ASSERT_TRUE(RunUntil([&] { return !module.connected.empty(); }));
    EXPECT_EQ(server.clients().Count(), 1);
}

TEST_F(UDPConnectionTest, StoppingEndsThePollAndQueuedEventsAreNeverDelivered) {
    auto& server = scene().CreateRoot("hub").AddComponent<UDPServer>();
    Step();
    NetworkEnd& module = ConnectModule();
    ASSERT_TRUE(RunUntil([&] { return !module.connected.empty(); }));
    int heard = 0;
    server.AddListener(NetCode::ColorGame, server, [&](LinkPeer&, std::uint64_t) { ++heard; });
    // Nothing steps the hub between this send and StopConnection, so the message is still waiting
    // when the link stops. Without the check for 1 in flight, the zero below could just mean that
    // it never arrived.
    module.connected[0]->Send(LinkMessage::Encode(NetCode::ColorGame, 0));
    ASSERT_EQ(network.InFlight(), 1u) << "at the hub, unpolled";

    server.StopConnection();
    EXPECT_FALSE(server.enabled());
    StepFrames(3);
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(server.Manager()->IsRunning());
    ASSERT_TRUE(PollUntil([&] { return !module.disconnects.empty(); }));
    EXPECT_EQ(module.disconnects[0].info.reason, DisconnectReason::RemoteConnectionClose);
}

TEST_F(UDPConnectionTest, DestroyingMainStopsTheLinkAndANewOneTakesOver) {
    auto& server = scene().CreateRoot("hub").AddComponent<UDPServer>();
    Step();
    NetworkEnd& module = ConnectModule();
    ASSERT_TRUE(RunUntil([&] { return !module.connected.empty(); }));
    server.GetObject().Destroy();
    ASSERT_TRUE(PollUntil([&] { return !module.disconnects.empty(); }));
    Step();

    auto& next = scene().CreateRoot("next hub").AddComponent<UDPServer>();
    // The new server is main() as soon as it is added, but its endpoint runs only after the next
    // Step.
    EXPECT_EQ(&UDPConnection::main(), &next);
    Step();
    EXPECT_TRUE(next.Manager()->IsRunning()) << "the port was given back";
}

}  // namespace
}  // namespace Brellix::Testing
