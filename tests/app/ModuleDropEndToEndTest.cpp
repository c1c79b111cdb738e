#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PlayRecords.h"
#include "ProgramRun.h"
#include "setup/FreePort.h"

namespace Brellix {
namespace {

namespace fs = std::filesystem;
using Testing::ReadText;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A hub (`brellix play`, no virtual modules of its own) and four module processes on loopback,
// one module each. Module 2 is killed in the middle of the game and started again on its old
// address.
class ModuleDropEndToEndTest : public ::testing::Test {
  protected:
    fs::path home = fs::temp_directory_path() / ("brellix-drop-" + std::to_string(::getpid()));
    std::vector<pid_t> children;

    void SetUp() override { fs::create_directories(home); }
    void TearDown() override {
        for (pid_t pid : children) {
            ::kill(pid, SIGTERM);
            Testing::WaitForExit(pid);
        }
        fs::remove_all(home);
    }
    pid_t Start(std::vector<std::string> args, const std::string& name) {
        pid_t pid = Testing::SpawnProgram(BRELLIX_PROGRAM, std::move(args), home, home / name,
                                          home / (name + ".err"));
        EXPECT_GT(pid, 0) << name;
        return pid;
    }
    std::string Out(const std::string& name) const { return ReadText(home / name); }
    // What a program said, on both outputs.
    std::string Said(const std::string& name) const { return Out(name) + Out(name + ".err"); }
};

// Free UDP ports, none of them `taken`: each module's own, so it comes back from the same one and
// meets no other test's.
std::vector<int> FreeUdpPorts(int count, int taken) {
    std::vector<int> ports;
    for (int tries = 0; static_cast<int>(ports.size()) < count && tries < 100; ++tries) {
        const int port = Testing::FreeUdpPort();
        if (port != 0 && port != taken &&
            std::find(ports.begin(), ports.end(), port) == ports.end())
            ports.push_back(port);
    }
    return ports;
}

TEST_F(ModuleDropEndToEndTest, ADroppedModuleKeepsItsTileAndTakesItBackWhenItReturns) {
    const int port = Testing::FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string hubAt = "127.0.0.1:" + std::to_string(port);
    const pid_t hub = Start(
        {"play", "--mode", "colores", "--modules", "4", "--simulate", "0", "--duration", "24",
         "--timeout", "2", "--between", "0", "--port", std::to_string(port), "--pods-port", "0"},
        "hub");
    // One at a time, so the hub numbers them in this order; each on a port of its own.
    const std::vector<int> localPorts = FreeUdpPorts(4, port);
    ASSERT_EQ(localPorts.size(), 4u);
    auto moduleArgs = [&](int k) {
        return std::vector<std::string>{"modules",
                                        "--count",
                                        "1",
                                        "--hub",
                                        hubAt,
                                        "--local-port",
                                        std::to_string(localPorts[k - 1]),
                                        "--wrong",
                                        "0",
                                        "--miss",
                                        "0",
                                        "--port",
                                        std::to_string(port)};
    };
    std::vector<pid_t> modules;
    for (int k = 1; k <= 4; ++k) {
        const std::string name = "modulo" + std::to_string(k);
        modules.push_back(Start(moduleArgs(k), name));
        children = modules;  // ended by the tear-down even if a later step fails
        ASSERT_TRUE(Testing::WaitFor(
            [&] { return Out(name).find("conectado a") != std::string::npos; }, 30))
            << Said(name);
    }
    ASSERT_TRUE(Testing::WaitFor(
        [&] { return Out("hub").find("\njuego Colores") != std::string::npos; }, 20))
        << Out("hub");

    std::this_thread::sleep_for(std::chrono::seconds(3));
    ::kill(modules[1], SIGKILL);  // no goodbye: the hub finds out by its link's time-out
    Testing::WaitForExit(modules[1]);
    ASSERT_TRUE(Testing::WaitFor(
        [&] { return Out("hub").find("aviso: Módulo 2 desconectado") != std::string::npos; }, 15))
        << Out("hub");
    children.push_back(Start(moduleArgs(2), "modulo2-otra-vez"));

    ASSERT_EQ(Testing::WaitForExit(hub), 0) << Out("hub") << Out("hub.err");
    const std::string out = Out("hub");
    const auto lost = out.find("aviso: Módulo 2 desconectado");
    const auto back = out.find("aviso: todos los módulos conectados", lost);
    ASSERT_NE(back, std::string::npos) << out;

    const std::vector<Testing::PlayRecord> records = Testing::PlayRecords(out);
    ASSERT_FALSE(records.empty());
    // The records printed before each notice.
    const auto before = [&](std::size_t at) {
        return static_cast<std::size_t>(Count(out.substr(0, at), "\nsecuencia "));
    };
    // While module 2 is away, no sequence is for tile 2; once back, tile 2 is played again.
    for (std::size_t i = before(lost); i < before(back); ++i)
        EXPECT_NE(records[i].nro, 2) << "a sequence for a tile whose module is away: " << i + 1;
    int tile2Later = 0;
    for (std::size_t i = before(back); i < records.size(); ++i)
        tile2Later += records[i].nro == 2 && records[i].status == "Correcto";
    EXPECT_GT(tile2Later, 0) << out;

    // Every "Correcto" of tile k is a touch module k's own process saw judged correct, and no
    // touch was judged against another module's target.
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        int hubCorrect = 0;
        for (const auto& record : records)
            hubCorrect += record.nro == k && record.status == "Correcto";
        std::string own = Out("modulo" + std::to_string(k));
        if (k == 2)
            own += Out("modulo2-otra-vez");
        EXPECT_EQ(hubCorrect, Count(own, "toque correcto"));
        EXPECT_EQ(Count(own, "toque incorrecto"), 0);
    }
    for (const auto& record : records) {
        EXPECT_NE(record.status, "Toque equivocado");
        // Only the seconds before the hub knew module 2 was gone can leave a target untouched.
        if (record.status == "Tiempo fuera") {
            EXPECT_EQ(record.nro, 2);
        }
    }
}

// A module killed while its light is armed: the hub hears nothing more from it, so the lighting
// is the module's silence ("Módulo sin respuesta"), never the athlete's "Tiempo fuera", and the
// module is declared lost about 3 s after it was last heard.
TEST_F(ModuleDropEndToEndTest, AModuleKilledWhileLitIsItsSilenceNotTheAthletesTimeOut) {
    const int port = Testing::FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string hubAt = "127.0.0.1:" + std::to_string(port);
    const pid_t hub = Start(
        {"play", "--mode", "colores", "--modules", "1", "--simulate", "0", "--count", "6",
         "--timeout", "2", "--between", "0", "--port", std::to_string(port), "--pods-port", "0"},
        "hub");
    const std::vector<int> localPort = FreeUdpPorts(1, port);
    ASSERT_EQ(localPort.size(), 1u);
    const std::vector<std::string> moduleArgs = {"modules",
                                                 "--count",
                                                 "1",
                                                 "--hub",
                                                 hubAt,
                                                 "--local-port",
                                                 std::to_string(localPort[0]),
                                                 "--wrong",
                                                 "0",
                                                 "--miss",
                                                 "0",
                                                 "--reaction-mean",
                                                 "0.8",
                                                 "--reaction-sd",
                                                 "0",
                                                 "--reaction-min",
                                                 "0.8",
                                                 "--port",
                                                 std::to_string(port)};
    const pid_t module = Start(moduleArgs, "modulo");
    children = {hub};
    ASSERT_TRUE(Testing::WaitFor(
        [&] { return Out("modulo").find("conectado a") != std::string::npos; }, 30))
        << Said("modulo");
    ASSERT_TRUE(Testing::WaitFor(
        [&] { return Out("hub").find("\nsecuencia 1:") != std::string::npos; }, 20))
        << Out("hub");

    // With no time between sequences and 0.8 s to each touch, the module is lit and armed now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(module, SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    Testing::WaitForExit(module);
    ASSERT_TRUE(Testing::WaitFor(
        [&] {
            return Out("hub").find("Se perdió la conexión con todos los módulos") !=
                   std::string::npos;
        },
        15))
        << Out("hub");
    const double lostAfter =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    EXPECT_LT(lostAfter, 4.0) << "declared lost within about 3 s";
    // The game now waits, paused, for a coach to resume it: what it recorded is all there is.
    ::kill(hub, SIGTERM);
    Testing::WaitForExit(hub);
    const std::vector<Testing::PlayRecord> records = Testing::PlayRecords(Out("hub"));
    ASSERT_GE(records.size(), 2u) << Out("hub");
    int silent = 0;
    for (const auto& record : records) {
        EXPECT_NE(record.status, "Tiempo fuera") << "nothing is the athlete's time-out";
        silent += record.status == "Módulo sin respuesta";
    }
    // The lighting it was killed in; with no other module to draw, the next one may light it
    // again, and end as "Módulo desconectado" once it is lost.
    EXPECT_EQ(silent, 1) << Out("hub");
}

}  // namespace
}  // namespace Brellix
