#include <gtest/gtest.h>

#include <thread>

#include "platform/net/LinkTestEndpoint.h"
#include "sim/ModulesCommand.h"

namespace Brellix::Testing {
namespace {

TEST(ModulesCommandTest, ParsesItsOptions) {
    CLI::App app;
    ModulesOptions options;
    CLI::App& cmd = AddModulesCommand(app, options);
    const char* argv[] = {"brellix", "modules",       "--count",         "5",
                          "--hub",   "10.0.0.9:7100", "--wrong",         "0.1",
                          "--key",   "OtraClave12",   "--reaction-mean", "0.3"};
    app.parse(static_cast<int>(std::size(argv)), argv);
    EXPECT_TRUE(cmd.parsed());
    EXPECT_EQ(options.count, 5);
    EXPECT_EQ(options.hub, "10.0.0.9:7100");
    EXPECT_DOUBLE_EQ(options.player.wrongProbability, 0.1);
    EXPECT_DOUBLE_EQ(options.player.reactionMean, 0.3);
    EXPECT_EQ(options.link.keyConnection, "OtraClave12");

    ModulesOptions bad;
    CLI::App other;
    AddModulesCommand(other, bad);
    const char* missing[] = {"brellix", "modules", "--count", "3"};
    EXPECT_THROW(other.parse(4, missing), CLI::RequiredError) << "--hub is required";
}

TEST(ModulesCommandTest, HubAddresses) {
    EXPECT_EQ(ResolveHub("127.0.0.1", 7002), NetAddress::Parse("127.0.0.1", 7002));
    EXPECT_EQ(ResolveHub("127.0.0.1:7100", 7002), NetAddress::Parse("127.0.0.1", 7100));
    EXPECT_EQ(ResolveHub("localhost:7003", 7002), NetAddress::Parse("127.0.0.1", 7003));
    for (const char* bad : {"", ":7002", "127.0.0.1:", "127.0.0.1:70x2", "127.0.0.1:0",
                            "127.0.0.1:70000", "no-such-host.invalid"})
        EXPECT_FALSE(ResolveHub(bad, 7002).has_value()) << bad;
    ModulesOptions options;
    options.hub = "127.0.0.1:notaport";
    EXPECT_EQ(RunModulesCommand(options), 2);
}

TEST(ModulesCommandTest, RunsModulesAgainstAHubAndSaysGoodbye) {
    TestEndpoint hub;
    ASSERT_TRUE(hub.endpoint.Start(0));
    hub.policy = TestEndpoint::Policy::AcceptKey;
    hub.key = "BrellixLink";
    ModulesOptions options;
    options.count = 3;
    options.hub = "127.0.0.1:" + std::to_string(hub.endpoint.LocalPort());
    options.duration = 1.0;
    int result = -1;
    testing::internal::CaptureStdout();
    std::thread modules([&] { result = RunModulesCommand(options); });
    bool all = PumpUntil([&] { return hub.connected.size() == 3; }, {&hub.endpoint});
    PumpUntil([&] { return hub.disconnects.size() == 3; }, {&hub.endpoint});
    modules.join();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(all);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(hub.disconnects.size(), 3u) << "each module tells the hub it leaves";
    EXPECT_NE(out.find("modulo 3: conectado a 127.0.0.1:"), std::string::npos) << out;
    EXPECT_NE(out.find("fin: 0 toques"), std::string::npos) << out;
}

}  // namespace
}  // namespace Brellix::Testing
