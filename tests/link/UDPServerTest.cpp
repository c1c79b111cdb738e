/*
 * Runs one UDPServer on the fixture's port and connects real module endpoints to it, to check
 * admission by key and by room, the order of the peer table, sending by id, routing by code,
 * discovery and shutdown. Modules are told apart by their local port, which the hub sees as the
 * port of the peer's address. Tests about table order connect and disconnect modules one at a
 * time, waiting for each change, because a position depends on the order of arrivals and
 * departures. Where something must not happen, a Settle comes before the check, so that a late
 * message would still be seen.
 */
#include <gtest/gtest.h>

#include "link/LinkFixture.h"
#include "link/LinkMessage.h"
#include "link/UDPServer.h"
#include "platform/log/Log.h"
#include "support/LinkRecorder.h"

namespace Brellix::Testing {
namespace {

class UDPServerTest : public LinkTest {
  protected:
    // Points at a component that belongs to the scene, so the fixture never deletes it.
    UDPServer* server = nullptr;

    void SetUp() override {
        LinkTest::SetUp();
        server = &scene().CreateRoot("hub").AddComponent<UDPServer>();
        // The endpoint is opened by this Step, not by AddComponent. The assertions after it stop a
        // test early if the port could not be had.
        Step();
        ASSERT_TRUE(server->Manager()->IsRunning());
        ASSERT_EQ(server->Manager()->LocalPort(), port);
    }
    const PeerTable& clients() const { return server->clients(); }

    // Connects modules one after another, so that their order is known.
    std::vector<NetworkEnd*> ConnectInOrder(int count) {
        std::vector<NetworkEnd*> modules;
        for (int i = 0; i < count; ++i) {
            // The address of this reference is kept in the result, so earlier ends must stay where
            // they are while later ones are made.
            NetworkEnd& m = ConnectModule();
            EXPECT_TRUE(RunUntil([&] { return !m.connected.empty(); }));
            modules.push_back(&m);
        }
        return modules;
    }
    // The modules' own ports in table order.
    std::vector<int> TablePorts() const {
        std::vector<int> ports;
        // Iteration passes over freed positions: after the second of three leaves, the list has
        // two ports and no gap. A -1 would mean an entry that is in the table but has no peer.
        for (const auto& entry : clients())
            ports.push_back(entry.peer ? entry.peer->Address().port : -1);
        return ports;
    }
    static int PortOf(const NetworkEnd* m) { return m->endpoint.LocalPort(); }
    // A discovery request with `data` from `searcher`; what came back.
    std::vector<LinkRecorder::Unconnected> Search(NetworkEnd& searcher, std::uint8_t data) {
        // Cleared first, so the result holds the answers to this request alone and one searcher
        // can be used again.
        searcher.unconnected.clear();
        searcher.endpoint.SetBroadcastAddress("127.255.255.255");
        const std::uint8_t request[] = {data};
        searcher.endpoint.SendDiscoveryRequest(request, port);
        Settle();
        return searcher.unconnected;
    }
    // The module must be in the table when this is called, since the wait is for the count to fall
    // by exactly one from the value read before Stop. On return its position is free, so the next
    // module can be connected at once.
    void Disconnect(NetworkEnd* m) {
        int before = clients().Count();
        m->endpoint.Stop();
        EXPECT_TRUE(RunUntil([&] { return clients().Count() == before - 1; }));
    }
};

TEST_F(UDPServerTest, APortHeldByAnotherProgramIsSaidUntilItIsFree) {
    EXPECT_EQ(server->startFailure(), "");
    // The hub has to give up the port first, or the other endpoint could not bind it.
    server->StopConnection();
    // Another program's socket on the port.
    LinkRecorder otherProgram;
    // Declared after its recorder and so destroyed before it, which keeps the recorder alive for
    // as long as the endpoint may report to it.
    std::unique_ptr<LinkEndpoint> holder = network.Make(otherProgram);
    ASSERT_TRUE(holder->Start(port));
    server->StartConnection();
    EXPECT_FALSE(server->Manager()->IsRunning());
    EXPECT_EQ(server->startFailure(),
              "El puerto " + std::to_string(port) + " lo usa otro programa");
    holder.reset();
    server->StartConnection();
    EXPECT_TRUE(server->Manager()->IsRunning());
    EXPECT_EQ(server->startFailure(), "") << "said only while it is so";
}

// A module is found by its address while connected; its leaving is said once, with its address.
TEST_F(UDPServerTest, AModuleIsFoundByItsAddressAndItsLossIsSaid) {
    std::vector<NetAddress> lost;
    int connected = 0;
    server->onModuleLost.AddListener(*server, [&](const NetAddress& a) { lost.push_back(a); });
    server->onModuleConnected.AddListener(*server, [&](LinkPeer&) { ++connected; });
    auto modules = ConnectInOrder(2);
    ASSERT_EQ(connected, 2);
    const NetAddress first = Loopback(PortOf(modules[0]));
    ASSERT_TRUE(server->PeerOf(first));
    EXPECT_EQ(server->PeerOf(first)->Address(), first);
    EXPECT_FALSE(server->PeerOf(Loopback(port))) << "no module at the hub's own address";
    Disconnect(modules[0]);
    // Checked with no further step after Disconnect, so the loss must have been announced by the
    // time the table count fell. Comparing the whole list also catches a second announcement.
    EXPECT_EQ(lost, (std::vector<NetAddress>{first}));
    EXPECT_FALSE(server->PeerOf(first));
}

TEST_F(UDPServerTest, TheKeyDecides) {
    NetworkEnd& right = ConnectModule();
    NetworkEnd& wrong = ConnectModule("BrellixLinx");
    ASSERT_TRUE(RunUntil([&] { return !right.connected.empty() && !wrong.disconnects.empty(); }));
    // ConnectionRejected shows that the hub answered with a refusal; a request left to expire
    // would end in ConnectionFailed.
    EXPECT_EQ(wrong.disconnects[0].info.reason, DisconnectReason::ConnectionRejected);
    EXPECT_EQ(clients().Count(), 1);
    EXPECT_EQ(clients().At(0)->peer->Address().port, PortOf(&right));
}

TEST_F(UDPServerTest, SixteenAreAdmittedAndTheSeventeenthIsToldWhy) {
    // Fifteen first and the sixteenth alone, to pin the limit from both sides: number 16 still
    // gets in and number 17 does not.
    auto modules = ConnectInOrder(15);
    ASSERT_EQ(clients().Count(), 15);
    NetworkEnd& sixteenth = ConnectModule();
    ASSERT_TRUE(RunUntil([&] { return !sixteenth.connected.empty(); }));
    EXPECT_EQ(clients().Count(), 16);

    // Capture starts once the table is full, so lines logged for the admitted modules don't count
    // against the refused one.
    LogCapture log;
    NetworkEnd& extra = ConnectModule();
    ASSERT_TRUE(RunUntil([&] { return !extra.disconnects.empty(); }));
    EXPECT_EQ(extra.disconnects[0].info.reason, DisconnectReason::ConnectionRejected);
    EXPECT_EQ(clients().Count(), 16);
    EXPECT_TRUE(log.Lines().empty()) << "a refused module changes neither table nor log";

    // One leaves: the next one with the right key gets in.
    Disconnect(modules[3]);
    NetworkEnd& late = ConnectModule();
    ASSERT_TRUE(RunUntil([&] { return !late.connected.empty(); }));
    // The table was full, so the only free position was 3, the one just left.
    EXPECT_EQ(clients().At(3)->peer->Address().port, PortOf(&late));
}

TEST_F(UDPServerTest, AFreedPositionIsTakenByTheNextModule) {
    auto m = ConnectInOrder(3);  // A B C
    EXPECT_EQ(TablePorts(), (std::vector<int>{PortOf(m[0]), PortOf(m[1]), PortOf(m[2])}));
    Disconnect(m[1]);
    EXPECT_EQ(TablePorts(), (std::vector<int>{PortOf(m[0]), PortOf(m[2])}));
    // A B C becomes A _ C when B leaves. D fills the gap, giving A D C; with no gap left, E goes
    // to the end, giving A D C E.
    auto d = ConnectInOrder(1);
    EXPECT_EQ(TablePorts(), (std::vector<int>{PortOf(m[0]), PortOf(d[0]), PortOf(m[2])}));
    auto e = ConnectInOrder(1);
    EXPECT_EQ(TablePorts(),
              (std::vector<int>{PortOf(m[0]), PortOf(d[0]), PortOf(m[2]), PortOf(e[0])}));
}

TEST_F(UDPServerTest, TheLatestFreedPositionIsTakenFirst) {
    auto m = ConnectInOrder(3);  // A B C
    Disconnect(m[1]);
    Disconnect(m[0]);
    // Position 1 is freed first and position 0 after it. D takes 0 and E takes 1, giving D E C;
    // reusing the earliest freed position first would give E D C.
    auto de = ConnectInOrder(2);
    EXPECT_EQ(TablePorts(), (std::vector<int>{PortOf(de[0]), PortOf(de[1]), PortOf(m[2])}));
}

TEST_F(UDPServerTest, SendingByIdsUsesTableOrder) {
    auto m = ConnectInOrder(3);
    // Third, first, third again, and an id that no module has. The unknown id is passed over
    // without stopping the rest.
    const int ids[] = {clients().At(2)->id, clients().At(0)->id, clients().At(2)->id, 999};
    server->SendData(NetCode::Tint, 0xFF0000FF, ids);
    ASSERT_TRUE(RunUntil([&] { return !m[0]->messages.empty() && !m[2]->messages.empty(); }));
    // The wait ends with the first message at each module; settling gives a duplicate, or a stray
    // one to the middle module, time to show up.
    Settle();
    auto expected = LinkMessage::Encode(NetCode::Tint, 0xFF0000FF);
    ASSERT_EQ(m[0]->messages.size(), 1u);
    ASSERT_EQ(m[2]->messages.size(), 1u) << "an id listed twice sends once";
    EXPECT_TRUE(m[1]->messages.empty());
    EXPECT_EQ(m[0]->messages[0].bytes, std::vector<std::uint8_t>(expected.begin(), expected.end()));

    // Neither an empty list nor one of unknown ids may be taken to mean everyone, so the total
    // stays at the two messages already received.
    const int none[] = {998, 999};
    server->SendData(NetCode::Tint, 1, std::span<const int>());
    server->SendData(NetCode::Tint, 1, none);
    Settle();
    EXPECT_EQ(m[0]->messages.size() + m[1]->messages.size() + m[2]->messages.size(), 2u);
}

// Has no behaviour; it gives listeners an owner whose object can be destroyed.
struct Owner : Component {};

TEST_F(UDPServerTest, MessagesAreRoutedByCode) {
    auto m = ConnectInOrder(2);
    std::vector<std::string> heard;
    auto& owner = scene().CreateRoot("screen").AddComponent<Owner>();
    auto& gone = scene().CreateRoot("old screen").AddComponent<Owner>();
    // Registered first on the same code as the live listeners, so if it outlived its owner, "gone"
    // would appear in the list.
    server->AddListener(NetCode::ColorGame, gone,
                        [&](LinkPeer&, std::uint64_t) { heard.push_back("gone"); });
    server->AddListener(NetCode::ColorGame, owner, [&](LinkPeer& peer, std::uint64_t payload) {
        heard.push_back("first " + std::to_string(peer.Address().port) + " " +
                        std::to_string(payload));
    });
    server->AddListener(NetCode::ColorGame, owner,
                        [&](LinkPeer&, std::uint64_t) { heard.push_back("second"); });
    server->AddListener(NetCode::Pairing, owner, [&](LinkPeer&, std::uint64_t payload) {
        heard.push_back("pairing " + std::to_string(payload));
    });
    gone.GetObject().Destroy();

    // Every code from 0 to 15; only 3 and 6 have listeners.
    for (std::uint64_t code = 0; code < 16; ++code) {
        // The code sits in the low four bits and the payload above them. 0x2A is 42, so code 3 is
        // sent as 0x2A3 and arrives as code 3 with payload 42.
        auto bytes = LinkMessage::ToBytes((0x2AULL << 4) | code);
        m[1]->connected.at(0)->Send(bytes);
    }
    ASSERT_TRUE(RunUntil([&] { return heard.size() >= 3; }));
    Settle();
    // Code 3 is sent before code 6, so pairing comes first; the two listeners on code 6 then run
    // in the order they were added.
    const std::vector<std::string> expected = {
        "pairing 42", "first " + std::to_string(PortOf(m[1])) + " 42", "second"};
    EXPECT_EQ(heard, expected);
}

TEST_F(UDPServerTest, DiscoveryIsAnsweredOnlyForByteOne) {
    NetworkEnd& searcher = MakeEnd();
    LogCapture log;
    for (std::uint8_t data : {0, 2, 255, 1}) {
        // The cast makes the trace print a number; a std::uint8_t would print as a character.
        SCOPED_TRACE(static_cast<int>(data));
        std::vector<LinkRecorder::Unconnected> answers = Search(searcher, data);
        if (data == 1) {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].type, UnconnectedMessageType::DiscoveryResponse);
            EXPECT_EQ(answers[0].bytes, std::vector<std::uint8_t>{2});
        } else {
            EXPECT_TRUE(answers.empty());
        }
    }
    // One line for four requests: those left unanswered are not logged either.
    EXPECT_EQ(log.Count("Request de 127.0.0.1:" + std::to_string(searcher.endpoint.LocalPort())),
              1);
}

TEST_F(UDPServerTest, DiscoveryIsAnsweredWhenFull) {
    ConnectInOrder(16);
    // Discovery does not depend on room in the table: a searcher is answered even when a
    // connection would be refused.
    EXPECT_EQ(Search(MakeEnd(), 1).size(), 1u);
}

TEST_F(UDPServerTest, QuittingSendsEveryModuleItsNotice) {
    auto m = ConnectInOrder(3);
    engine.Shutdown();
    for (NetworkEnd* x : m) {
        // The hub is already shut down, so only polling is left. Each end keeps its record, so the
        // notices may arrive in any order.
        ASSERT_TRUE(PollUntil([&] { return !x->disconnects.empty(); }));
        EXPECT_EQ(x->disconnects[0].info.reason, DisconnectReason::RemoteConnectionClose);
    }
}

}  // namespace
}  // namespace Brellix::Testing
