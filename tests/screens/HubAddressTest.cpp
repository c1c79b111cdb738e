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
    Config::Reset();
    RemoteScreen::Settings() = {};
    LogCapture log;
    EXPECT_FALSE(RemoteScreen::UseHub("h:99999"));
    EXPECT_TRUE(log.Contains("Dirección de central no válida"));
    EXPECT_TRUE(RemoteScreen::Settings().isAutomatic) << "a refused address changes nothing";

    ASSERT_TRUE(RemoteScreen::UseHub("10.0.0.7:7100"));
    EXPECT_FALSE(RemoteScreen::Settings().isAutomatic);
    EXPECT_EQ(RemoteScreen::Settings().hubHost, "10.0.0.7");
    EXPECT_EQ(Config::AppPort(), 7100);

    ASSERT_TRUE(RemoteScreen::UseHub("10.0.0.8"));
    EXPECT_EQ(Config::AppPort(), 7100) << "no port given: the link port stays";
    RemoteScreen::Settings() = {};
    Config::Reset();
}

}  // namespace
}  // namespace Brellix
