#include <gtest/gtest.h>

#include <algorithm>

#include "link/LinkFixture.h"
#include "link/LinkMessage.h"
#include "link/UDPClient.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <random>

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

// A discovery response's data: the response byte, then `token`.
std::vector<std::uint8_t> Response(const std::vector<std::uint8_t>& token) {
    std::vector<std::uint8_t> bytes(1 + token.size(), 2);
    std::copy(token.begin(), token.end(), bytes.begin() + 1);
    return bytes;
}

// A program on the LAN that answers discovery unasked, with a made-up or cut token or with a token
// of a request that is no longer recent, gets no connection attempt and so never sees the key. The
// answer to a recent request of the remote's own is connected to, and only the first one.
TEST_F(UDPClientTest, OnlyTheFirstAnswerToARecentRequestOfItsOwnIsConnectedTo) {
    hub->endpoint.Stop();
    // On the hub's port, so it hears the remote's broadcasts; it answers nothing by itself.
    NetworkEnd& fake = MakeEnd(port);
    fake.endpoint.SetDiscoveryEnabled(true);
    MakeRemote(true);
    Step();
    std::vector<std::uint8_t> latest;
    std::size_t attempts = 0;
    // Reads what reached the fake hub: keeps the newest request; true if anything else came
    // (a connection attempt, which carries the key).
    auto heardMoreThanRequests = [&] {
        fake.endpoint.Poll(clock.Now());  // reads what reached it
        for (const auto& u : fake.unconnected)
            if (u.type == UnconnectedMessageType::Broadcast)
                latest = u.bytes;
        fake.unconnected.clear();
        bool other = fake.requests.size() > attempts;
        attempts = fake.requests.size();
        return other;
    };
    auto answer = [&](const std::vector<std::uint8_t>& data) {
        fake.endpoint.SendDiscoveryResponse(Response(data), Loopback(remotePort));
        Settle();
        return heardMoreThanRequests();
    };
    EXPECT_FALSE(heardMoreThanRequests());
    ASSERT_EQ(latest.size(), 1u + UDPClient::TokenBytes) << "each request carries a token";
    const std::vector<std::uint8_t> first(latest.begin() + 1, latest.end());

    EXPECT_FALSE(answer({1, 2, 3})) << "a cut token";
    EXPECT_FALSE(answer({1, 2, 3, 4, 5, 6, 7, 8})) << "a made-up token";
    RunFor(UDPClient::ReplyWindow + 1.0);
    EXPECT_FALSE(heardMoreThanRequests());
    EXPECT_FALSE(answer(first)) << "the token of a request of 4 s ago";
    EXPECT_EQ(remote->GetState(), UDPClient::State::Searching);
    EXPECT_FALSE(log.Contains("Recibido discovery response"));

    const std::vector<std::uint8_t> fresh(latest.begin() + 1, latest.end());
    ASSERT_NE(fresh, first);
    EXPECT_TRUE(answer(fresh)) << "a real answer is connected to";
    EXPECT_EQ(remote->GetState(), UDPClient::State::Connecting);
    EXPECT_FALSE(answer(fresh)) << "only the first answer is taken";
    EXPECT_EQ(
        log.Count("Recibido discovery response. Conectando a: 127.0.0.1:" + std::to_string(port)),
        1);
}

TEST_F(UDPClientTest, HundredSpoofedRepliesLeaveTheRemoteAtOneRequestASecond) {
    hub->answerDiscovery = false;  // hears the requests and stays quiet
    MakeRemote(true);
    remote->StartConnection();  // a second start (as the screen's) changes nothing
    NetworkEnd& spoofer = MakeEnd();
    std::mt19937 random(3);
    for (int frame = 0; frame < 100; ++frame) {  // 10 s of frames, one spoofed reply each
        std::vector<std::uint8_t> token(UDPClient::TokenBytes);
        for (auto& b : token)
            b = static_cast<std::uint8_t>(random());
        spoofer.endpoint.SendDiscoveryResponse(
            Response(frame % 2 ? token : std::vector<std::uint8_t>{}), Loopback(remotePort));
        RunFor(0.1, 0.1);
    }
    Settle();
    int requests = hub->DiscoveryRequests();
    EXPECT_GE(requests, 10);
    EXPECT_LE(requests, 11) << "one chain, one request a second";
    EXPECT_EQ(remote->GetState(), UDPClient::State::Searching);
    EXPECT_LE(log.Count("Respuesta de descubrimiento no pedida"), 2) << "a bounded log";
}

TEST_F(UDPClientTest, ATypedAddressWhileConnectingOpensNoSecondLink) {
    hub->policy = TestEndpoint::Policy::Ignore;  // holds the request pending
    MakeRemote(false);
    Step();
    remote->ManualConnect("127.0.0.1");
    EXPECT_EQ(remote->GetState(), UDPClient::State::Connecting);
    remote->ManualConnect("127.0.0.1");
    remote->ManualConnect("localhost");
    EXPECT_EQ(log.Count("Ya hay una conexión en curso"), 2);
    ASSERT_TRUE(RunUntil([&] { return !hub->requests.empty(); }, 3.0, 0.0));
    Settle();
    EXPECT_EQ(hub->requests.size(), 1u);
}

// Each reason the remote cannot work is told apart, so the screen can say it.
TEST_F(UDPClientTest, TakenPortRefusedKeyAndUnknownNameAreEachNamed) {
    {
        NetworkEnd& taken = MakeEnd(remotePort);  // another program holds the port
        MakeRemote(true);
        Step();
        EXPECT_EQ(remote->GetProblem(), UDPClient::Problem::PortTaken);
        EXPECT_EQ(remote->ProblemText(),
                  "El puerto " + std::to_string(remotePort) + " lo usa otro programa");
        EXPECT_EQ(hub->DiscoveryRequests(), 0);
        remote->GetObject().Destroy();
        Step();
        taken.endpoint.Stop();  // and lets it go
    }
    hub->key = "OtraClave12";
    MakeRemote(true);
    ASSERT_TRUE(RunUntil([&] { return !statuses.empty(); }));
    EXPECT_EQ(remote->GetProblem(), UDPClient::Problem::Refused);
    EXPECT_EQ(remote->ProblemText(),
              "La central rechazó la conexión: la clave no coincide o ya tiene 16 módulos");
    remote->GetObject().Destroy();
    Step();

    statuses.clear();
    MakeRemote(false);
    Step();
    remote->ManualConnect("central.invalid");
    Step();
    EXPECT_EQ(remote->GetProblem(), UDPClient::Problem::Unresolvable);
    EXPECT_EQ(remote->ProblemText(), "No se encuentra la dirección central.invalid");
    EXPECT_EQ(statuses, std::vector<bool>{false});
    EXPECT_EQ(remote->GetState(), UDPClient::State::Lost) << "searches again 3 s later";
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

// A hub built to the original format answers discovery with the one byte 2 and no token. It is
// taken, but only when no hub echoed the token within one discovery interval: the echo wins any
// race, whichever answer came first.
TEST_F(UDPClientTest, AOneByteAnswerIsTakenOnlyWhenNoEchoCameWithinAnInterval) {
    struct Case {
        const char* name;
        bool echoing;          // the hub at 127.0.0.1 echoes the token
        double echoAfter;      // seconds after the request; negative: it answers at once
        bool original;         // an original-format hub at 127.0.0.2 answers at once
        const char* expected;  // the address connected to
    };
    const Case cases[] = {
        {"only the original form", false, -1, true, "127.0.0.2"},
        {"only the echo", true, -1, false, "127.0.0.1"},
        {"both at once", true, -1, true, "127.0.0.1"},
        {"the original first, the echo 0.6 s later", true, 0.6, true, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ends.clear();
        statuses.clear();
        hub = &MakeHub();
        hub->answerDiscovery = c.echoing && c.echoAfter < 0;
        hub->endpoint.SetDiscoveryEnabled(true);
        auto& old = *ends.emplace_back(std::make_unique<NetworkEnd>(network, "127.0.0.2"));
        ASSERT_TRUE(old.endpoint.Start(port));
        old.endpoint.SetDiscoveryEnabled(true);
        old.answerDiscovery = c.original;
        old.echoToken = false;
        old.policy = LinkRecorder::Policy::AcceptKey;
        old.key = std::string(TestKey);

        MakeRemote(true);
        const double start = clock.Now();
        if (c.echoing && c.echoAfter >= 0) {
            RunFor(c.echoAfter, 0.05);
            ASSERT_GE(hub->DiscoveryRequests(), 1);
            hub->endpoint.SendDiscoveryResponse(
                Response(std::vector<std::uint8_t>(hub->unconnected.front().bytes.begin() + 1,
                                                   hub->unconnected.front().bytes.end())),
                Loopback(remotePort));
        }
        ASSERT_TRUE(RunUntil([&] { return !statuses.empty(); }, 5.0, 0.05));
        EXPECT_EQ(statuses, std::vector<bool>{true});
        ASSERT_TRUE(remote->Server());
        EXPECT_EQ(remote->Server()->Address().ToString(),
                  std::string(c.expected) + ":" + std::to_string(port));
        if (std::string_view(c.expected) == "127.0.0.2")
            EXPECT_GE(clock.Now() - start, Config::DiscoveryInterval / 1000.0)
                << "an echo may still come";
        else
            EXPECT_TRUE(old.requests.empty()) << "the key went only to the echoing hub";
        remote->GetObject().Destroy();
        Step();
    }
}

// A remote given an address (typed, or --hub) tries it again every 3 s after a loss, beside
// discovery, so a hub that answers no discovery at all (beyond the broadcast's reach) is found
// again, however long it was away.
TEST_F(UDPClientTest, AGivenAddressIsTriedAgainUntilItsHubIsBack) {
    hub->answerDiscovery = false;
    MakeRemote(false);
    Step();
    remote->ManualConnect("127.0.0.1");
    ASSERT_TRUE(RunUntil([&] { return !statuses.empty(); }));
    for (double away : {0.5, 4.0, 11.0}) {
        SCOPED_TRACE("away " + std::to_string(away) + " s");
        statuses.clear();
        hub->unconnected.clear();
        hub->endpoint.Stop();
        RunFor(away, 0.05);
        if (away > Config::TryTimeoutConnection) {
            EXPECT_TRUE(remote->Manager()->DiscoveryEnabled()) << "it searches as well";
        }
        ASSERT_TRUE(hub->endpoint.Start(port));
        hub->endpoint.SetDiscoveryEnabled(true);
        const double back = clock.Now();
        ASSERT_TRUE(RunUntil([&] { return bool(remote->Server()); }, 10.0, 0.05));
        EXPECT_LE(clock.Now() - back, 4.0);
        EXPECT_EQ(statuses, (std::vector<bool>{false, true}));
    }
}

}  // namespace
}  // namespace Brellix::Testing
