#include <gtest/gtest.h>

#include "link/TouchReport.h"
#include "platform/json/Json.h"
#include "pods/FakeLink.h"
#include "pods/PodBridge.h"
#include "pods/PodMessage.h"

namespace Brellix {
namespace {

using Testing::FakeLink;

// A page's WebSocket as the bridge sees it: what was sent to it and whether it was closed.
struct Page final : PodSocket {
    void Send(std::string text) override {
        auto message = Json::Parse(text);
        EXPECT_FALSE(message.IsError()) << text;
        sent.push_back(message ? message.ReleaseValue() : Json());
    }
    void Close(std::string_view reason) override {
        closed = true;
        why = std::string(reason);
    }
    // The last message of type `t`, or null.
    Json Last(const std::string& t) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->String("t") == t)
                return *it;
        }
        return Json();
    }
    std::vector<Json> sent;
    bool closed = false;
    std::string why;
};

class PodBridgeTest : public ::testing::Test {
  protected:
    FakeLink link;
    int made = 0;
    // Declared after `link` and `made`, which it uses: members are destroyed in reverse order, and
    // endpoints write to `link` as they go. The generator gives 32 characters, 30 zeros and a
    // number from 10 to 99; the first is 11, and they repeat after 90.
    PodBridge bridge{link, *NetAddress::Parse("127.0.0.1", 7002), "BrellixLink",
                     [this] { return std::string(30, '0') + std::to_string(10 + ++made % 90); }};
    double now = 0;

    void Step(double seconds) {
        now += seconds;
        bridge.Pump(now);
    }
    // Opens `page`, says hello with `identity` and lets the link connect.
    std::string Join(Page& page, const std::string& identity = "") {
        bridge.Open(page, now);
        bridge.Receive(page, Json::Object({{"t", "hello"}, {"id", identity}}).Dump(), now);
        Step(0.01);
        return page.Last("welcome").String("id").value_or("");
    }
    std::vector<std::uint64_t>& Sent(std::size_t endpoint) {
        return link.Endpoints().at(endpoint)->peer->sent;
    }
    void Touch(Page& page, std::uint32_t us) {
        bridge.Receive(page, Json::Object({{"t", "touch"}, {"us", us}, {"res", 100}}).Dump(), now);
    }
};

TEST_F(PodBridgeTest, APageBecomesAModuleThatAnswersPairingHalfASecondLater) {
    Page page;
    std::string identity = Join(page);
    ASSERT_EQ(identity.size(), 32u);
    ASSERT_EQ(link.Endpoints().size(), 1u);
    EXPECT_EQ(link.Endpoints()[0]->presentedKey, "BrellixLink");
    EXPECT_EQ(page.Last("link").Bool("up"), true);

    link.HubSends(0, NetCode::Pairing, 5);
    Step(0.01);
    EXPECT_EQ(page.Last("pair").Integer("n"), 5);
    Step(0.45);
    EXPECT_TRUE(Sent(0).empty()) << "answered before half a second";
    Step(0.05);
    ASSERT_EQ(Sent(0).size(), 1u);
    EXPECT_EQ(Sent(0)[0], LinkMessage::Pack(NetCode::Pairing, 0));
}

// "Pairing over" for a pod that answered (its tile was removed, or another module was paired)
// leaves it no number: the page is told 0, which it shows as being in no game, and a page that
// comes back is welcomed as no module.
TEST_F(PodBridgeTest, APodTheHubReleasesHoldsNoModuleNumber) {
    Page first;
    const std::string identity = Join(first);
    link.HubSends(0, NetCode::Pairing, 5);
    Step(0.01);
    Step(PodLink::PairingReplyDelay);
    ASSERT_EQ(Sent(0).size(), 1u) << "answered";
    link.HubSends(0, NetCode::Pairing, 0);
    Step(1.0);
    EXPECT_EQ(first.Last("pair").Integer("n"), 0);
    EXPECT_EQ(Sent(0).size(), 1u) << "the end of a pairing is not answered";

    bridge.Closed(first, now);
    Page second;
    Join(second, identity);
    EXPECT_EQ(second.Last("welcome").Integer("n"), 0);
}

TEST_F(PodBridgeTest, ATouchReportsTheArmingsCodeWithThePhonesClockOncePerArming) {
    Page page;
    Join(page);
    struct Case {
        NetCode arming;
        std::uint64_t payload;
        std::string shown;
    };
    for (const Case& c : {Case{NetCode::ColorGame, 0, ""}, Case{NetCode::LetterGame, 'Q', "Q"},
                          Case{NetCode::NumberGame, 42, "42"}}) {
        Sent(0).clear();
        link.HubSends(0, c.arming, c.payload);
        Step(0.01);
        Json arm = page.Last("arm");
        if (!c.shown.empty()) {
            EXPECT_EQ(arm.String("v"), c.shown);
        }
        Touch(page, 312'345);
        Touch(page, 400'000);  // a second tap on the same arming
        ASSERT_EQ(Sent(0).size(), 1u);
        std::uint64_t word = Sent(0)[0];
        EXPECT_EQ(LinkMessage::CodeOf(word), static_cast<std::uint8_t>(c.arming));
        auto timing = TouchReport::Decode(LinkMessage::PayloadOf(word));
        ASSERT_TRUE(timing) << "timed by the module";
        EXPECT_EQ(timing->resolutionMicros, 100u);
        EXPECT_EQ(timing->reactionMicros, 312'345u);
        EXPECT_TRUE(timing->phone);
    }
    Sent(0).clear();
    Touch(page, 1000);  // nothing armed
    EXPECT_TRUE(Sent(0).empty());
}

// A page that goes away takes its module off the hub at once, so a lit target is the hub's
// "Módulo desconectado" and not a time-out blamed on the athlete. Back within the grace, it takes
// back the same module: the same number, from the same port (so the same tile), and the hub
// lights it afresh.
TEST_F(PodBridgeTest, APageThatGoesAwayLeavesTheHubAtOnceAndComesBackAsTheSameModule) {
    Page first;
    std::string identity = Join(first);
    link.HubSends(0, NetCode::Pairing, 3);
    Step(0.6);
    link.HubSends(0, NetCode::Tint, 0xFF0000FF);
    link.HubSends(0, NetCode::ColorGame, 0);
    Step(0.01);
    FakeLink::Endpoint& endpoint = *link.Endpoints().at(0);
    const int port = endpoint.LocalPort();
    bridge.Closed(first, now);
    EXPECT_TRUE(endpoint.stopped) << "the hub is told at once";
    EXPECT_FALSE(endpoint.peer->connected);
    Step(30);
    EXPECT_EQ(bridge.Pods(), 1u);
    EXPECT_EQ(bridge.PagesPresent(), 0u);

    Page second;
    EXPECT_EQ(Join(second, identity), identity);
    ASSERT_EQ(link.Endpoints().size(), 1u) << "the same link";
    EXPECT_TRUE(endpoint.running);
    EXPECT_EQ(endpoint.LocalPort(), port) << "from the same port";
    EXPECT_EQ(second.Last("welcome").Bool("back"), true);
    EXPECT_EQ(second.Last("welcome").Integer("n"), 3) << "its module number";
    EXPECT_EQ(second.Last("link").Bool("up"), true);
    EXPECT_FALSE(second.Last("arm").String("t")) << "the arming went with the link";
    Touch(second, 250'000);
    EXPECT_TRUE(Sent(0).empty());

    link.HubSends(0, NetCode::ColorGame, 0);
    Step(0.01);
    Touch(second, 250'000);
    ASSERT_EQ(Sent(0).size(), 1u);
    auto timing = TouchReport::Decode(LinkMessage::PayloadOf(Sent(0)[0]));
    ASSERT_TRUE(timing);
    EXPECT_EQ(timing->reactionMicros, 250'000u);
}

TEST_F(PodBridgeTest, AfterTheGraceTheModuleLeavesAndTheIdentityIsForgotten) {
    Page first;
    std::string identity = Join(first);
    bridge.Closed(first, now);
    Step(PodBridge::Grace - 1);
    EXPECT_EQ(bridge.Pods(), 1u);
    Step(1.5);
    EXPECT_EQ(bridge.Pods(), 0u);
    EXPECT_EQ(link.Endpoints()[0], nullptr) << "the link was closed";

    Page second;
    std::string fresh = Join(second, identity);
    EXPECT_NE(fresh, identity);
    EXPECT_EQ(second.Last("welcome").Bool("back"), false);
    EXPECT_EQ(link.Endpoints().size(), 2u);
}

TEST_F(PodBridgeTest, TheSameIdentityInASecondPageClosesTheFirst) {
    Page first, second;
    std::string identity = Join(first);
    link.HubSends(0, NetCode::Tint, 0x00FF00FF);
    link.HubSends(0, NetCode::ColorGame, 0);
    Step(0.01);
    Join(second, identity);
    EXPECT_TRUE(first.closed);
    EXPECT_EQ(first.why, "Este teléfono se abrió en otra página");
    EXPECT_FALSE(second.closed);
    EXPECT_EQ(bridge.Pods(), 1u);
    EXPECT_EQ(bridge.PagesPresent(), 1u);

    // The link stayed up: the second page shows the lit face, but it did not draw it when it lit,
    // so its touch goes as a plain report for the hub to time.
    EXPECT_EQ(second.Last("tint").String("c"), "00ff00ff");
    EXPECT_EQ(second.Last("arm").String("k"), "color");
    Touch(second, 123'000);
    ASSERT_EQ(Sent(0).size(), 1u);
    EXPECT_EQ(Sent(0)[0], LinkMessage::Pack(NetCode::ColorGame, 0));
}

TEST_F(PodBridgeTest, ABadMessageClosesThatPageOnly) {
    const std::vector<std::string> bad = {"",
                                          "no es json",
                                          "[]",
                                          R"({"t":"touch","us":1,"res":1})",
                                          R"({"t":"hello","id":"x"})",
                                          std::string(PodMessage::MaxLength + 1, ' '),
                                          R"({"t":"hello","id":"","more":1})"};
    Page healthy;
    Join(healthy);
    for (const std::string& text : bad) {
        Page page;
        bridge.Open(page, now);
        // Texts naming touch or hello are tested as the first message, so even a well-formed touch
        // is a fault before a hello. The rest follow a good hello, to show that a joined page is
        // closed too.
        if (text.find("touch") == std::string::npos && text.find("hello") == std::string::npos)
            bridge.Receive(page, R"({"t":"hello","id":""})", now);  // a pod first, then the fault
        bridge.Receive(page, text, now);
        EXPECT_TRUE(page.closed) << text;
        bridge.Closed(page, now);
    }
    EXPECT_FALSE(healthy.closed);
    link.HubSends(0, NetCode::ColorGame, 0);
    Step(0.01);
    Touch(healthy, 200'000);
    EXPECT_EQ(Sent(0).size(), 1u);
}

TEST_F(PodBridgeTest, AFloodOfMessagesClosesThePage) {
    Page page;
    Join(page);
    for (int i = 0; i < 40 && !page.closed; ++i)
        Touch(page, 1000);
    EXPECT_TRUE(page.closed);
    EXPECT_EQ(page.why, "Demasiados mensajes");

    Page steady;
    Join(steady);
    for (int i = 0; i < 100; ++i) {  // ten a second, as long as it likes
        // Only the time given to `Receive` moves on here, with no pump, so the limit has to be
        // reckoned from that: 100 touches over 10 s pass, while 40 at one instant do not.
        now += 0.1;
        Touch(steady, 1000);
    }
    EXPECT_FALSE(steady.closed);
}

TEST_F(PodBridgeTest, APageThatNeverSaysHelloIsClosed) {
    Page silent, talker;
    bridge.Open(silent, now);
    Join(talker);
    // `Join` already used 0.01 s, so this ends 0.09 s before the limit and the next step 0.11 s
    // after it.
    Step(PodBridge::HelloWithin - 0.1);
    EXPECT_FALSE(silent.closed);
    Step(0.2);
    EXPECT_TRUE(silent.closed);
    EXPECT_FALSE(talker.closed);
}

TEST_F(PodBridgeTest, ASeventeenthPhoneIsTurnedAway) {
    std::vector<std::unique_ptr<Page>> pages;
    // `<=` makes one page more than fit. Pages are held by pointer because the bridge is given
    // references to them, which a growing vector of `Page` would break.
    for (std::size_t i = 0; i <= PodBridge::MaxPods; ++i) {
        pages.push_back(std::make_unique<Page>());
        Join(*pages.back());
    }
    EXPECT_EQ(bridge.Pods(), PodBridge::MaxPods);
    EXPECT_TRUE(pages.back()->closed);
    EXPECT_EQ(pages.back()->why, "Ya hay 16 teléfonos en esta central");
    EXPECT_FALSE(pages.front()->closed);
}

TEST_F(PodBridgeTest, WhenFullANewPhoneTakesThePlaceOfTheOneGoneLongest) {
    std::vector<std::unique_ptr<Page>> pages;
    std::vector<std::string> identities;
    for (std::size_t i = 0; i < PodBridge::MaxPods; ++i) {
        pages.push_back(std::make_unique<Page>());
        identities.push_back(Join(*pages.back()));
    }
    // Page 7 leaves first and page 3 five seconds later, so when the newcomer arrives they have
    // been gone 10 s and 5 s, and 7 gives way.
    bridge.Closed(*pages[7], now);
    Step(5);
    bridge.Closed(*pages[3], now);
    Step(5);
    Page newcomer;
    Join(newcomer);
    EXPECT_FALSE(newcomer.closed);
    EXPECT_EQ(bridge.Pods(), PodBridge::MaxPods);
    EXPECT_EQ(link.Endpoints()[7], nullptr) << "the one gone longest left the hub";
    EXPECT_NE(link.Endpoints()[3], nullptr);
    Page back;
    EXPECT_EQ(Join(back, identities[3]), identities[3]);
}

}  // namespace
}  // namespace Brellix
