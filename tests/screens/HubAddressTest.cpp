#include <gtest/gtest.h>

#include "link/Config.h"
#include "platform/log/Log.h"
#include "screens/HubAddress.h"
#include "screens/RemoteScreen.h"

namespace Brellix {
namespace {

TEST(HubAddressTest, HostWithAnOptionalPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;  // 0: none given
    };
    const Case cases[] = {
        {"192.168.1.20", true, "192.168.1.20", 0},
        {"192.168.1.20:7100", true, "192.168.1.20", 7100},
        {"central.local:1", true, "central.local", 1},
        {"h:65535", true, "h", 65535},
        {"", false, "", 0},
        {":7002", false, "", 0},
        {"h:", false, "", 0},
        {"h:0", false, "", 0},
        {"h:65536", false, "", 0},
        {"h:70a", false, "", 0},
        {"h:-1", false, "", 0},
        {"::1", false, "", 0},
        {"h:7002:1", false, "", 0},
        {"mi central", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto address = HubAddress::Parse(c.text);
        ASSERT_EQ(address.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port.value_or(0), c.port);
    }
}

TEST(HubAddressTest, UsingAHubSwitchesTheRemoteToManualAndSetsThePort) {
    RemoteScreen::Connection remote;
    Config::Settings link;
    LogCapture log;
    EXPECT_FALSE(RemoteScreen::UseHub("h:99999", remote, link));
    EXPECT_TRUE(log.Contains("Dirección de central no válida"));
    EXPECT_TRUE(remote.isAutomatic) << "a refused address changes nothing";
    EXPECT_EQ(link.appPort, Config::DefaultAppPort);

    ASSERT_TRUE(RemoteScreen::UseHub("10.0.0.7:7100", remote, link));
    EXPECT_FALSE(remote.isAutomatic);
    EXPECT_EQ(remote.hubHost, "10.0.0.7");
    EXPECT_EQ(link.appPort, 7100);

    ASSERT_TRUE(RemoteScreen::UseHub("10.0.0.8", remote, link));
    EXPECT_EQ(remote.hubHost, "10.0.0.8");
    EXPECT_EQ(link.appPort, 7100) << "no port given: the link port stays";
}

}  // namespace
}  // namespace Brellix
