#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/net/EnetFixture.h"

namespace Brellix::Testing {
namespace {

// 32 connects from one address that never present a key, as a flood would send them, while a
// real module joins from another: the flood cannot hold the slots.
TEST_F(EnetEndpointTest, AFloodOfKeylessConnectsLeavesRoomForARealModule) {
    RawEnetHost flood(LinkProtocol::PeerSlots, "127.0.0.2");
    ASSERT_NE(flood.host, nullptr);
    for (int i = 0; i < LinkProtocol::PeerSlots; ++i)
        ASSERT_NE(flood.Connect(hubPort), nullptr);
    auto serveAll = [&](const std::function<bool()>& done, double seconds) {
        return PumpUntil(
            [&] {
                flood.Service(Now());
                return done();
            },
            both(), seconds);
    };
    // Let the flood take what it can.
    serveAll([] { return false; }, 0.3);

    const double joining = Now();
    module.endpoint.Connect(Loopback(hubPort), Key);
    ASSERT_TRUE(serveAll([&] { return !module.connected.empty(); }, 2.0));
    EXPECT_LT(Now() - joining, 2.0);
    EXPECT_EQ(hub.connected.size(), 1u);

    // Every flooding connection is turned away (at once, or when its second for a key is over),
    // each with the failure code; none reached the listener as a request.
    ASSERT_TRUE(serveAll(
        [&] {
            return flood.disconnects.size() == static_cast<std::size_t>(LinkProtocol::PeerSlots);
        },
        3.0));
    EXPECT_TRUE(
        std::all_of(flood.disconnects.begin(), flood.disconnects.end(),
                    [](std::uint32_t data) { return data == LinkProtocol::DisconnectFailed; }));
    EXPECT_EQ(hub.requests.size(), 1u) << "only the real module's";
    EXPECT_TRUE(hub.disconnects.empty());
}

TEST_F(EnetEndpointTest, ARequestWithoutAKeyIsDroppedAfterASecond) {
    RawEnetHost silent;
    ENetPeer* toHub = silent.Connect(hubPort);
    ASSERT_TRUE(ServeBoth(silent, [&] { return silent.Connected(toHub); }));
    const double connected = Now();
    ASSERT_TRUE(ServeBoth(
        silent, [&] { return !silent.disconnects.empty(); }, 3.0));
    const double waited = Now() - connected;
    EXPECT_EQ(silent.disconnects[0], LinkProtocol::DisconnectFailed);
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 2.5) << "well before the 3 s a request may take";
    EXPECT_TRUE(hub.requests.empty());
}

}  // namespace
}  // namespace Brellix::Testing
