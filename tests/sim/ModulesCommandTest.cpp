#include <gtest/gtest.h>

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
    // A name that does not resolve is left out: looking it up would ask the network's name server.
    for (const char* bad :
         {"", ":7002", "127.0.0.1:", "127.0.0.1:70x2", "127.0.0.1:0", "127.0.0.1:70000"})
        EXPECT_FALSE(ResolveHub(bad, 7002).has_value()) << bad;
    ModulesOptions options;
    options.hub = "127.0.0.1:notaport";
    EXPECT_EQ(RunModulesCommand(options), 2);
}

}  // namespace
}  // namespace Brellix::Testing
