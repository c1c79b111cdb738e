/*
 * Runs the program twice as child processes, a background `modules` simulating three modules and a
 * foreground `probe` pinging them, then parses the table that `probe` printed. Both share one free
 * UDP port and one temporary home, where their output files land.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "setup/FreePort.h"

namespace Brellix {
namespace {

namespace fs = std::filesystem;

// `brellix probe` against `brellix modules`, two real processes on loopback.
TEST(ProbeCommandTest, MeasuresEveryModuleThatJoins) {
    const fs::path home = fs::temp_directory_path() / ("brellix-probe-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    const std::string port = std::to_string(Testing::FreeUdpPort());
    pid_t modules = Testing::SpawnProgram(
        BRELLIX_PROGRAM,
        {"modules", "--count", "3", "--hub", "127.0.0.1:" + port, "--duration", "30"}, home,
        home / "modules.out", home / "modules.err");
    // Also guards the kill below: with a pid of -1 it would signal every process the user may
    // signal.
    ASSERT_GT(modules, 0);
    const int status = Testing::WaitForExit(
        Testing::SpawnProgram(BRELLIX_PROGRAM,
                              {"probe", "--modules", "3", "--port", port, "--pings", "8",
                               "--interval", "50", "--wait", "20"},
                              home, home / "probe.out", home / "probe.err"));
    ::kill(modules, SIGTERM);
    // Stopped and reaped before the probe's status is asserted, so a failed probe leaves no child
    // behind.
    Testing::WaitForExit(modules);
    const std::string out = Testing::ReadText(home / "probe.out");
    ASSERT_EQ(status, 0) << out << Testing::ReadText(home / "probe.err");

    std::istringstream lines(out);
    std::vector<std::string> rows;
    // Only table rows start with a digit, which drops the heading and other text.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            rows.push_back(line);
    ASSERT_EQ(rows.size(), 3u) << out;
    EXPECT_NE(out.find("RTT p50  RTT p99  RTT máx  Pérdida  Reloj"), std::string::npos) << out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        std::istringstream fields(rows[i]);
        // A row cut short leaves later fields at -1, which the range checks reject.
        int number = 0, p50 = -1, p99 = -1, max = -1;
        double loss = -1;
        std::string address, ms, percent, clock;
        // `ms` and `percent` just swallow the unit words between the numbers.
        fields >> number >> address >> p50 >> ms >> p99 >> ms >> max >> ms >> loss >> percent >>
            clock;
        EXPECT_EQ(number, static_cast<int>(i) + 1);
        EXPECT_EQ(address.rfind("127.0.0.1:", 0), 0u);
        // ENet measures in whole milliseconds, at least 1; loopback is fast.
        EXPECT_GE(p50, 1);
        EXPECT_LE(p50, p99);
        EXPECT_LE(p99, max);
        EXPECT_LT(max, 500);
        EXPECT_GE(loss, 0.0);
        EXPECT_EQ(clock, "central") << "no touch reported its own clock";
    }
    // Skipped when a fatal assertion returns early, so that run's output files remain.
    fs::remove_all(home);
}

}  // namespace
}  // namespace Brellix
