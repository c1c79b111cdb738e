#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "platform/net/LinkTestEndpoint.h"

namespace Brellix::Testing {
namespace {

namespace fs = std::filesystem;

// `brellix modules` as a process against a hub endpoint in this test, on loopback: every module
// joins with the link's key, and each tells the hub it leaves when its time is up.
TEST(ModulesCommandProcessTest, RunsModulesAgainstAHubAndSaysGoodbye) {
    const fs::path home =
        fs::temp_directory_path() / ("brellix-modules-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    TestEndpoint hub;
    ASSERT_TRUE(hub.endpoint.Start(0));
    hub.policy = TestEndpoint::Policy::AcceptKey;
    hub.key = "BrellixLink";
    const pid_t modules =
        SpawnProgram(BRELLIX_PROGRAM,
                     {"modules", "--count", "3", "--hub",
                      "127.0.0.1:" + std::to_string(hub.endpoint.LocalPort()), "--duration", "1"},
                     home, home / "modules.out", home / "modules.err");
    ASSERT_GT(modules, 0);
    const bool all = PumpUntil([&] { return hub.connected.size() == 3; }, {&hub.endpoint});
    PumpUntil([&] { return hub.disconnects.size() == 3; }, {&hub.endpoint});
    const int status = WaitForExit(modules);
    const std::string out = ReadText(home / "modules.out");
    EXPECT_TRUE(all);
    EXPECT_EQ(status, 0) << ReadText(home / "modules.err");
    EXPECT_EQ(hub.disconnects.size(), 3u) << "each module tells the hub it leaves";
    EXPECT_NE(out.find("módulo 3: conectado a 127.0.0.1:"), std::string::npos) << out;
    EXPECT_NE(out.find("fin: 0 toques"), std::string::npos) << out;
    fs::remove_all(home);
}

}  // namespace
}  // namespace Brellix::Testing
