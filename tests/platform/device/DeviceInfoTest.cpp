#include "platform/device/DeviceInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/log/Log.h"

namespace Brellix::Testing {
namespace {

std::string FirstLine(const std::string& commandOrFile, bool command) {
    std::string line;
    if (command) {
        if (FILE* pipe = ::popen(commandOrFile.c_str(), "r")) {
            char buffer[256] = {};
            if (std::fgets(buffer, sizeof buffer, pipe))
                line = buffer;
            ::pclose(pipe);
        }
    } else {
        std::ifstream in(commandOrFile);
        std::getline(in, line);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

class DeviceInfoTest : public ::testing::Test {
  protected:
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("brellix-machine-id-" + std::to_string(::getpid()));
    void Write(const std::string& content) { std::ofstream(file, std::ios::binary) << content; }
    void TearDown() override { std::filesystem::remove(file); }
};

TEST_F(DeviceInfoTest, IdIsTheApplicationSpecificHashOfTheMachineId) {
    // Expected value computed independently (Python's hmac, and systemd-id128 --app-specific).
    Write("0123456789abcdef0123456789abcdef\n");
    DeviceInfo device(file);
    EXPECT_EQ(device.DeviceUniqueIdentifier(), "f0d374f6eccb4f359922fb3a71b9b613");

    Write("0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(device.DeviceUniqueIdentifier(), "f0d374f6eccb4f359922fb3a71b9b613")
        << "the same id in upper case, without a newline";
}

TEST_F(DeviceInfoTest, ThisMachinesIdAgreesWithSystemdAndIsNotTheRawId) {
    std::string raw = FirstLine("/etc/machine-id", false);
    if (raw.empty())
        GTEST_SKIP() << "this machine has no /etc/machine-id";
    std::string id = DeviceInfo().DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(id, raw);
    std::string systemd = FirstLine(
        "systemd-id128 machine-id --app-specific=9e539ccd993247c8b5d90c1a63a067f3 2>/dev/null",
        true);
    if (!systemd.empty()) {
        EXPECT_EQ(id, systemd);
    }
}

TEST_F(DeviceInfoTest, UnreadableMachineIdGivesAnEmptyIdAndAWarning) {
    struct Case {
        std::string name;
        std::optional<std::string> content;
    };
    for (const Case& c :
         {Case{"missing", std::nullopt}, Case{"empty", ""}, Case{"too short", "0123456789abcdef"},
          Case{"not hex", "0123456789abcdef0123456789abcdeg"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        if (c.content)
            Write(*c.content);
        LogCapture log;
        EXPECT_EQ(DeviceInfo(file).DeviceUniqueIdentifier(), "");
        EXPECT_EQ(log.Count("No se puede leer el identificador de la máquina"), 1);
    }
}

TEST(DeviceInfoNames, NameIsTheHostNameAndPlatformIsLinux) {
    EXPECT_EQ(DeviceInfo::DeviceName(), FirstLine("/proc/sys/kernel/hostname", false));
    EXPECT_EQ(DeviceInfo::PlatformName(), "Linux");
}

}  // namespace
}  // namespace Brellix::Testing
