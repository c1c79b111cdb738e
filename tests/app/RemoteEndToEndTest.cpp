#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "PlayRecords.h"
#include "ProgramRun.h"
#include "link/NamespacePair.h"
#include "setup/FreePort.h"

namespace Brellix {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A program running next to the test, its output in files. Killed and reaped when the test
// leaves without having seen it end, also on a failed assertion.
class Child {
  public:
    Child(const std::string& program, std::vector<std::string> args, const fs::path& home)
        : _out(home / "stdout"), _err(home / "stderr") {
        _pid = Testing::SpawnProgram(program, std::move(args), home, _out, _err);
    }
    ~Child() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return _pid > 0; }

    // The exit status once it has ended, or nothing after `seconds`.
    std::optional<int> Wait(double seconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (_pid > 0) {
            int status = 0;
            pid_t done = waitpid(_pid, &status, WNOHANG);
            if (done == _pid) {
                _pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (done < 0 || Clock::now() > deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    // Asks it to quit as closing its window would (SIGTERM), then waits.
    std::optional<int> Stop(double seconds) {
        if (_pid > 0)
            kill(_pid, SIGTERM);
        return Wait(seconds);
    }

    std::string Out() const { return Testing::ReadText(_out); }
    std::string Err() const { return Testing::ReadText(_err); }

  private:
    fs::path _out, _err;
    pid_t _pid = -1;
};

using Record = Testing::PlayRecord;
constexpr auto Records = Testing::PlayRecords;

// The module number the remote's face showed while it was paired, from its log.
int ShownNumber(const std::string& log) {
    static const std::regex line("Prueba: el botón remoto muestra «(\\d+)»");
    std::smatch m;
    return std::regex_search(log, m, line) ? std::stoi(m[1]) : 0;
}

class RemoteEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root = fs::temp_directory_path() /
               ("brellix-remote-e2e-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(root);
        fs::create_directories(hubHome());
        fs::create_directories(remoteHome());
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    fs::path hubHome() const { return root / "hub"; }
    fs::path remoteHome() const { return root / "remote"; }
    fs::path remoteLog() const { return remoteHome() / ".local/state/brellix/brellix.log"; }

    // The hub's game against the remote, both already started: both end cleanly, the remote
    // connects, and every sequence aimed at the remote's number ends with a quick correct touch.
    void CheckSession(Child& hub, Child& remote) {
        ASSERT_TRUE(hub.started());
        ASSERT_TRUE(remote.started());
        std::optional<int> hubStatus = hub.Wait(60);
        std::optional<int> remoteStatus = remote.Stop(10);
        ASSERT_TRUE(hubStatus) << "the hub did not end\n" << hub.Out() << hub.Err();
        EXPECT_EQ(*hubStatus, 0) << hub.Out() << hub.Err();
        EXPECT_EQ(remoteStatus, std::optional<int>(0)) << remote.Err();

        const std::string log = Testing::ReadText(remoteLog());
        EXPECT_NE(log.find("Conectado sastifactoriamente a "), std::string::npos) << log;
        const int number = ShownNumber(log);
        ASSERT_TRUE(number == 1 || number == 2) << log;

        const std::string out = hub.Out();
        EXPECT_NE(out.find("2 módulos conectados"), std::string::npos) << out;
        std::vector<Record> records = Records(out);
        ASSERT_EQ(records.size(), 20u) << out;
        // The remote touches every arming right after the frame that shows it, so each sequence
        // whose target it is ends with its correct touch, timed by the remote's own clock at well
        // under a millisecond (faster than a person: the hub's false-start check is off for it).
        // Twenty fair draws miss it about once in a million runs.
        int correct = 0;
        for (const Record& r : records) {
            if (r.nro != number)
                continue;
            EXPECT_EQ(r.status, "Correcto") << out;
            EXPECT_EQ(r.clock, "M") << out;
            EXPECT_GE(r.time, 0) << out;
            // Judged inside the touch's time-out (play's 3 s). How quick the press is, is for
            // bench/remote_press_latency to measure: a loaded machine may hold a process for half
            // a second, and a test must not fail for that.
            EXPECT_LT(r.time, 3.0) << out;
            ++correct;
        }
        EXPECT_GT(correct, 0) << "no sequence of the remote's module " << number << "\n" << out;
    }
};

TEST_F(RemoteEndToEndTest, ARemoteOnLoopbackPlaysAColourGameAgainstPlay) {
    const std::string port = std::to_string(Testing::FreeUdpPort());
    std::string bindPort = port;
    for (int i = 0; i < 20 && bindPort == port; ++i)
        bindPort = std::to_string(Testing::FreeUdpPort());
    ASSERT_NE(bindPort, port);

    Child hub(BRELLIX_PROGRAM,
              {"play",
               "--mode",
               "colores",
               "--modules",
               "2",
               "--simulate",
               "1",
               "--count",
               "20",
               "--between",
               "0",
               "--wait",
               "20",
               "--port",
               port,
               "--broadcast",
               "127.255.255.255",
               "--anticipation-ms",
               "0",
               "--pods-port",
               "0"},
              hubHome());
    ASSERT_TRUE(Testing::WaitForText(hubHome() / "stdout", "esperando", 10))
        << hub.Out() << hub.Err();
    Child remote(BRELLIX_PROGRAM,
                 {"--headless", "--hub", "127.0.0.1:" + port, "--bind-port", bindPort,
                  "--broadcast", "127.255.255.255", "--press-when-armed", "--frames", "3600"},
                 remoteHome());
    CheckSession(hub, remote);
}

// The same pair as two devices on one network: each program in a namespace of its own, both on
// the link port 7002, and the remote finds the hub by the limited broadcast.
TEST_F(RemoteEndToEndTest, ARemoteInItsOwnNetworkFindsPlayByDiscovery) {
    if (geteuid() != 0)
        GTEST_SKIP() << "network namespaces need root";
    Testing::NamespacePair pair;
    ASSERT_TRUE(pair.ok) << "could not set up the namespaces";
    const std::string ip = "/bin/ip";

    Child hub(ip, {"netns", "exec",       pair.hub,  BRELLIX_PROGRAM,
                   "play",  "--mode",     "colores", "--modules",
                   "2",     "--simulate", "1",       "--count",
                   "20",    "--between",  "0",       "--wait",
                   "20",    "--port",     "7002",    "--anticipation-ms",
                   "0"},
              hubHome());
    ASSERT_TRUE(Testing::WaitForText(hubHome() / "stdout", "esperando", 10))
        << hub.Out() << hub.Err();
    Child remote(ip,
                 {"netns", "exec", pair.remote, BRELLIX_PROGRAM, "--headless", "--screen",
                  "Modo remoto", "--port", "7002", "--bind-port", "7002", "--broadcast",
                  "255.255.255.255", "--press-when-armed", "--frames", "3600"},
                 remoteHome());
    CheckSession(hub, remote);
    EXPECT_NE(Testing::ReadText(remoteLog()).find("Conectado sastifactoriamente a 10.231.7.1"),
              std::string::npos)
        << Testing::ReadText(remoteLog());
}

}  // namespace
}  // namespace Brellix
