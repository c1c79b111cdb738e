/*
 * Checks over real loopback HTTP that the hub's phone panel shows a usable address and that its
 * token lasts only as long as the screen. SetUp chooses the ports before OpenPanel loads the hub
 * screen and clicks through to the panel. The test then pulls the token out of the displayed
 * address and requests the page with it, before and after leaving the screen and opening it again.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "link/Config.h"
#include "platform/net/FreePort.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/AppScreens.h"
#include "screens/HubScreen.h"
#include "setup/FreePort.h"
#include "setup/SetupFixture.h"

namespace Brellix::Testing {
namespace {

// The hub screen with the phones' page on a free loopback port.
class HubPhonePanelTest : public SetupTest {
  protected:
    void SetUp() override {
        SetupTest::SetUp();
        ASSERT_NE(UseFreeHubPort(), 0);
        podsPort = FreeTcpPort();
        Config::Current().podsPort = podsPort;
        Config::Current().podsBind = "127.0.0.1";
        AppScreens::RegisterAll(engine.Screens());
    }
    void TearDown() override {
        Config::Reset();
        SetupTest::TearDown();
    }

    // Opens the hub screen, then the panel from its button; returns the address it shows.
    std::string OpenPanel() {
        engine.Screens().Load(HubScreen::Name);
        Step();
        Object* canvas = scene().FindRoot(HubScreen::Name);
        if (!canvas)
            return {};
        panel = canvas->Find("Añadir teléfono");
        Object* open = canvas->Find("Emparejamiento/Añadir teléfono");
        // A panel already visible before the click counts as failure; the empty string returned
        // then fails the address match.
        if (!panel || !open || panel->ActiveInHierarchy())
            return {};
        open->GetComponent<Button>()->OnPointerClick();
        Step();
        return panel->Find("Direccion")->GetComponent<Text>()->text;
    }
    int Status(const std::string& target) {
        httplib::Client client("127.0.0.1", podsPort);
        auto response = client.Get(target);
        // -1 stands for no HTTP response at all, which keeps a closed port distinct from a refusal
        // such as 403.
        return response ? response->status : -1;
    }

    int podsPort = 0;
    // Looked up again by each OpenPanel, since loading another screen leaves the old pointer
    // stale.
    Object* panel = nullptr;
};

TEST_F(HubPhonePanelTest, ThePanelShowsTheCodeAndAnAddressWhoseTokenIsNewEachTimeTheScreenOpens) {
    std::string first = OpenPanel();
    ASSERT_TRUE(panel && panel->ActiveInHierarchy());
    const std::regex address("http://127\\.0\\.0\\.1:" + std::to_string(podsPort) +
                             "/\\?k=([0-9a-f]{32})");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(first, parts, address)) << first;
    // Copied out because the second regex_match overwrites parts.
    const std::string firstToken = parts[1];
    EXPECT_NE(panel->Find("Codigo")->GetComponent<Image>()->sprite, nullptr);
    EXPECT_EQ(Status("/?k=" + firstToken), 200);
    // Thirty-two 'a's are well-formed hex, so the 403 comes from the value, not the shape.
    EXPECT_EQ(Status("/?k=" + std::string(32, 'a')), 403);

    panel->Find("Cerrar")->GetComponent<Button>()->OnPointerClick();
    Step();
    EXPECT_FALSE(panel->ActiveInHierarchy());

    engine.Screens().Load(AppScreens::StartScreenName);
    Step();
    EXPECT_EQ(Status("/?k=" + firstToken), -1) << "nothing is served once the screen closes";

    std::string second = OpenPanel();
    ASSERT_TRUE(std::regex_match(second, parts, address)) << second;
    EXPECT_NE(parts[1], firstToken);
    EXPECT_EQ(Status("/?k=" + std::string(parts[1])), 200);
    EXPECT_EQ(Status("/?k=" + firstToken), 403) << "the old token no longer opens the page";
}

}  // namespace
}  // namespace Brellix::Testing
