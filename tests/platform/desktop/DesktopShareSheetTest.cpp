#include "platform/desktop/DesktopShareSheet.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"

namespace Brellix {
namespace {

namespace fs = std::filesystem;

TEST(DesktopShareSheet, OpensEachFolderOnceInOrder) {
    const std::vector<fs::path> files = {"/c/Resultados 1.xls", "/d/arenero.png", "/c/otro.xls",
                                         "suelto.txt"};
    EXPECT_EQ(DesktopShareSheet::FoldersOf(files), (std::vector<fs::path>{"/c", "/d", "."}));
    EXPECT_TRUE(DesktopShareSheet::FoldersOf({}).empty());
}

// A stand-in opener: a script that writes down how it was started.
class FakeOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "brellix-share-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        opener = dir / "opener";
        record = dir / "args";
        // One line per run: how many arguments it got, then the first one.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s:%s\\n' \"$#\" \"$1\" >> '"
                              << record.string() << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The recorded lines once `count` have arrived, waiting a bounded time for the processes.
    std::vector<std::string> WaitForLines(std::size_t count, DesktopShareSheet& sheet) {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            lines.clear();
            std::ifstream in(record);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= count && sheet.Reap() == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }

    fs::path dir, opener, record;
};

TEST_F(FakeOpenerTest, HandsTheFolderOverAsOneArgumentWithoutAShell) {
    // A folder name a shell would act on: spaces, quotes, a command substitution, a separator.
    const fs::path odd = dir / "a b'$(touch pwned)\";touch pwned2";
    fs::create_directories(odd);
    DesktopShareSheet sheet(opener.string());
    const std::vector<fs::path> files = {odd / "Resultados 05_03_2021_14_07_09.xls",
                                         dir / "data" / "arenero.png"};
    EXPECT_FALSE(sheet.Share(files).IsError());

    // The two openers run side by side, so their lines may come in either order.
    auto lines = WaitForLines(2, sheet);
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected = {"1:" + odd.string(), "1:" + (dir / "data").string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists("pwned2"));
    EXPECT_EQ(sheet.Reap(), 0u) << "every opener was collected";
}

TEST_F(FakeOpenerTest, AMissingOpenerIsReportedNotHidden) {
    DesktopShareSheet sheet((dir / "no-such-opener").string());
    LogCapture log;
    const std::vector<fs::path> files = {dir / "Resultados.xls"};
    const Status shared = sheet.Share(files);
    ASSERT_TRUE(shared.IsError());
    EXPECT_NE(shared.GetError().message.find(dir.string()), std::string::npos)
        << shared.GetError().message;
    EXPECT_EQ(log.Count("No se pudo ejecutar"), 1);
}

TEST_F(FakeOpenerTest, AFailingOpenerIsLoggedWhenCollected) {
    std::ofstream(opener, std::ios::trunc)
        << "#!/bin/sh\nprintf 'x\\n' >> '" << record.string() << "'\nexit 3\n";
    DesktopShareSheet sheet(opener.string());
    LogCapture log;
    const std::vector<fs::path> files = {dir / "Resultados.xls"};
    EXPECT_FALSE(sheet.Share(files).IsError());
    WaitForLines(1, sheet);
    EXPECT_EQ(sheet.Reap(), 0u);
    EXPECT_EQ(log.Count("no pudo abrir la carpeta"), 1);
}

// A UDP socket on a loopback port, opened the way a library may open one: inheritable.
int BindUdp(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::uint16_t PortOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

TEST_F(FakeOpenerTest, TheLinkPortIsFreeAgainWhileTheOpenerStillRuns) {
    // An opener that stays open, as a file manager does, after noting its process id.
    const fs::path pidFile = dir / "pid";
    std::ofstream(opener, std::ios::trunc)
        << "#!/bin/sh\necho $$ > '" << pidFile.string() << ".part'\nmv '" << pidFile.string()
        << ".part' '" << pidFile.string() << "'\nexec sleep 30\n";
    const int link = BindUdp(0);
    ASSERT_GE(link, 0);
    const std::uint16_t port = PortOf(link);

    DesktopShareSheet sheet(opener.string());
    const std::vector<fs::path> files = {dir / "Resultados.xls"};
    ASSERT_FALSE(sheet.Share(files).IsError());
    pid_t child = 0;
    for (int i = 0; i < 1000 && child == 0; ++i) {
        std::ifstream(pidFile) >> child;
        if (child == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(child, 0) << "the opener started";

    // The hub closes its link; the next one binds the same port while the opener runs on.
    ::close(link);
    const int again = BindUdp(port);
    EXPECT_GE(again, 0) << "the opener kept the link's socket open";
    EXPECT_EQ(::kill(child, 0), 0) << "the opener is still running";
    if (again >= 0)
        ::close(again);
    ::kill(child, SIGTERM);
    for (int i = 0; i < 1000 && sheet.Reap() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace
}  // namespace Brellix
