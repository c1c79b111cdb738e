#include <gtest/gtest.h>

#include "link/LinkFixture.h"
#include "link/LinkMessage.h"
#include "link/UDPClient.h"
#include "platform/log/Log.h"

namespace Brellix::Testing {
namespace {

class UDPClientTest : public LinkTest {
  protected:
    NetworkEnd* hub = nullptr;
    UDPClient* remote = nullptr;
    int remotePort = 0;
    std::vector<bool> statuses;
    LogCapture log;

    void SetUp() override {
        LinkTest::SetUp();
        remotePort = port + 1;  // a phone binds a port of its own
        Config::Current().bindPort = remotePort;
        hub = &MakeHub();
    }
    NetworkEnd& MakeHub() {
        ends.push_back(std::make_unique<NetworkEnd>(network));
        NetworkEnd& h = *ends.back();
        EXPECT_TRUE(h.endpoint.Start(port));
        h.endpoint.SetDiscoveryEnabled(true);
        h.answerDiscovery = true;
        h.policy = LinkRecorder::Policy::AcceptKey;
        h.key = std::string(TestKey);
        return h;
    }
    void MakeRemote(bool automatic) {
        auto object = Object::Make("remote screen");
        remote = &object->AddComponent<UDPClient>();
        remote->isAutomatic = automatic;
        scene().Add(std::move(object));
        remote->onConnectionStatus.AddListener(*remote, [this](bool s) { statuses.push_back(s); });
    }
    // Frames of `frame` seconds until the manual clock has moved `seconds`, polling the hub.
    void RunFor(double seconds, double frame = 0.1) {
        double end = clock.Now() + seconds;
        while (clock.Now() + 1e-9 < end) {
            Step(frame);
            PollEnds();
        }
    }
    std::string HubText() const { return "127.0.0.1:" + std::to_string(port); }
};

TEST_F(UDPClientTest, FindsAHubReconnectsAfterItStopsAndSearchesAgainThreeSecondsLater) {
    MakeRemote(true);
    ASSERT_TRUE(RunUntil([&] { return !statuses.empty(); }));
    EXPECT_EQ(statuses, std::vector<bool>{true});
    EXPECT_TRUE(log.Contains("Recibido discovery response. Conectando a: " + HubText()));
    EXPECT_TRUE(log.Contains("Conectado sastifactoriamente a " + HubText()));
    EXPECT_TRUE(remote->Server());
    EXPECT_EQ(hub->unconnected.at(0).from.port, remotePort) << "requests leave from the bound port";

    int requests = hub->DiscoveryRequests();
    RunFor(3.0);
    EXPECT_EQ(hub->DiscoveryRequests(), requests) << "connected: no further requests";

    // The hub stops (sending its notice) and comes back on the same port.
    hub->endpoint.Stop();
    hub->unconnected.clear();
    ASSERT_TRUE(hub->endpoint.Start(port));
    hub->endpoint.SetDiscoveryEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return statuses.size() == 2; }, 5.0, 0.0));
    EXPECT_EQ(statuses.back(), false);
    EXPECT_TRUE(
        log.Contains("Desconectado del servidor: RemoteConnectionClose, intentando "
                     "reconectar en 3 segundos..."));
    EXPECT_FALSE(remote->Server());

    RunFor(2.9);
    EXPECT_EQ(hub->DiscoveryRequests(), 0) << "nothing before the 3 s are up";
    RunFor(0.2);
    ASSERT_TRUE(RunUntil([&] { return statuses.size() == 3; }, 5.0, 0.0));
    EXPECT_GE(hub->DiscoveryRequests(), 1);
    EXPECT_EQ(statuses.back(), true) << "found again and reconnected";
}

TEST_F(UDPClientTest, ManualModeWaitsForAnAddress) {
    MakeRemote(false);
    RunFor(2.0);
    EXPECT_EQ(hub->DiscoveryRequests(), 0);
    remote->SendData(NetCode::ColorGame, 0);  // not connected: nothing, and no error
    Settle();
    EXPECT_TRUE(hub->messages.empty());

    remote->ManualConnect("127.0.0.1");
    EXPECT_TRUE(log.Contains("Intentando conectar a: 127.0.0.1"));
    ASSERT_TRUE(RunUntil([&] { return !statuses.empty(); }));
    EXPECT_EQ(statuses, std::vector<bool>{true});
    EXPECT_EQ(hub->requests.at(0), std::string(TestKey));

    remote->SendData(NetCode::LetterGame, 0);
    ASSERT_TRUE(RunUntil([&] { return !hub->messages.empty(); }));
    auto bytes = LinkMessage::Encode(NetCode::LetterGame, 0);
    EXPECT_EQ(hub->messages[0].bytes, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST_F(UDPClientTest, ARefusedTypedAddressFallsBackToDiscovery) {
    hub->policy = LinkRecorder::Policy::RejectAll;
    MakeRemote(false);
    Step();
    remote->ManualConnect("127.0.0.1");
    ASSERT_TRUE(RunUntil([&] { return !statuses.empty(); }, 5.0, 0.0));
    EXPECT_EQ(statuses, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains("Desconectado del servidor: ConnectionRejected"));
    EXPECT_TRUE(remote->Manager()->DiscoveryEnabled()) << "searching, whatever isAutomatic says";
    RunFor(3.1);
    ASSERT_TRUE(RunUntil([&] { return hub->DiscoveryRequests() > 0; }, 2.0, 0.0));
}

TEST_F(UDPClientTest, ResponsesCountOnlyWithByteTwoAndNoHub) {
    hub->endpoint.Stop();  // no hub: a bare end plays it, and notes any connection attempt
    MakeRemote(false);
    Step();
    NetworkEnd& responder = MakeEnd();
    auto respond = [&](std::uint8_t data) {
        const std::uint8_t response[] = {data};
        responder.endpoint.SendDiscoveryResponse(response, Loopback(remotePort));
        Settle();
        return !responder.requests.empty();  // a connection attempt, if the remote acted on it
    };
    EXPECT_FALSE(respond(3));
    EXPECT_FALSE(respond(1));
    EXPECT_TRUE(respond(2));
    EXPECT_TRUE(log.Contains("Recibido discovery response. Conectando a: 127.0.0.1:" +
                             std::to_string(responder.endpoint.LocalPort())));
}

TEST_F(UDPClientTest, AResponseWhileConnectedIsIgnored) {
    MakeRemote(true);
    ASSERT_TRUE(RunUntil([&] { return !statuses.empty(); }));
    NetworkEnd& responder = MakeEnd();
    const std::uint8_t response[] = {2};
    responder.endpoint.SendDiscoveryResponse(response, Loopback(remotePort));
    Settle();
    EXPECT_TRUE(responder.requests.empty());
}

TEST_F(UDPClientTest, AfterANetworkErrorNothingIsSentUntilReconnected) {
    MakeRemote(true);
    ASSERT_TRUE(RunUntil([&] { return !statuses.empty(); }));
    // Port 0 is refused by the socket: an error from the remote's own socket.
    const std::uint8_t data[] = {0};
    remote->Manager()->SendUnconnectedMessage(data, Loopback(0));
    Step();
    EXPECT_TRUE(log.Contains("Se produjo un error en la conexion: InvalidArgument"));
    EXPECT_FALSE(remote->Server());
    EXPECT_EQ(remote->Manager()->ConnectedPeersCount(), 1) << "the link itself is still up";
    remote->SendData(NetCode::ColorGame, 0);
    Settle();
    EXPECT_TRUE(hub->messages.empty());
    EXPECT_EQ(statuses, std::vector<bool>{true}) << "no event is fired";
}

}  // namespace
}  // namespace Brellix::Testing
