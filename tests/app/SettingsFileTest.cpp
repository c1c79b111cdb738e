#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/SettingsFile.h"
#include "platform/log/Log.h"

namespace Brellix {
namespace {

class SettingsFileTest : public ::testing::Test {
  protected:
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brellix-settings-" + std::to_string(::getpid()));
    std::filesystem::path path = folder / "sub" / "settings.json";

    ~SettingsFileTest() override { std::filesystem::remove_all(folder); }
    void WriteFile(const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
};

TEST_F(SettingsFileTest, MissingFileIsCreatedWithTheDefaults) {
    auto values = SettingsFile::Load(path);
    EXPECT_EQ(values.link.appPort, Config::DefaultAppPort);
    EXPECT_EQ(values.fps, 60);
    ASSERT_TRUE(std::filesystem::exists(path));
    auto again = SettingsFile::Load(path);
    EXPECT_EQ(again.link.keyConnection, Config::DefaultKeyConnection);
    EXPECT_EQ(again.link.appUrl, Config::DefaultAppUrl);
}

TEST_F(SettingsFileTest, ValuesInTheFileWinAndMissingOnesKeepTheirDefaults) {
    WriteFile(R"({"port": 7100, "key": "OtraClave", "broadcast": "127.255.255.255", "fps": 30,
                  "podsPort": 8080, "podsBind": "192.168.1.20"})");
    auto values = SettingsFile::Load(path);
    EXPECT_EQ(values.link.appPort, 7100);
    EXPECT_EQ(values.link.keyConnection, "OtraClave");
    EXPECT_EQ(values.link.broadcastAddress, "127.255.255.255");
    EXPECT_EQ(values.link.bindPort, 0);
    EXPECT_EQ(values.fps, 30);
    EXPECT_EQ(values.link.podsPort, 8080);
    EXPECT_EQ(values.link.podsBind, "192.168.1.20");
}

TEST_F(SettingsFileTest, BrokenFileGivesOneWarningAndTheDefaultsAndIsLeftAlone) {
    const std::string broken[] = {
        "{ not json",
        "[1, 2]",
        R"({"port": "siete mil"})",
        R"({"port": 70000})",
        R"({"key": ""})",
        R"({"fps": -5})",
        R"({"podsBind": "../../etc"})",
        R"({"podsPort": 65536})",
    };
    for (const std::string& text : broken) {
        WriteFile(text);
        LogCapture log;
        auto values = SettingsFile::Load(path);
        EXPECT_EQ(values.link.appPort, Config::DefaultAppPort) << text;
        EXPECT_EQ(values.fps, 60) << text;
        EXPECT_EQ(log.Lines().size(), 1u) << text;
        std::ifstream file(path);
        std::string kept((std::istreambuf_iterator<char>(file)), {});
        EXPECT_EQ(kept, text);
    }
}

}  // namespace
}  // namespace Brellix
