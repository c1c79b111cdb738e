#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/SettingsFile.h"
#include "platform/files/SmallDisk.h"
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
    EXPECT_EQ(again.accountUrl, AccountConfig::DefaultUrl);
}

TEST_F(SettingsFileTest, ValuesInTheFileWinAndMissingOnesKeepTheirDefaults) {
    WriteFile(R"({"port": 7100, "key": "OtraClave", "broadcast": "127.255.255.255", "fps": 30,
                  "podsPort": 8080, "podsBind": "192.168.1.20",
                  "accountUrl": "https://cuentas.ejemplo.org"})");
    auto values = SettingsFile::Load(path);
    EXPECT_EQ(values.link.appPort, 7100);
    EXPECT_EQ(values.link.keyConnection, "OtraClave");
    EXPECT_EQ(values.link.broadcastAddress, "127.255.255.255");
    EXPECT_EQ(values.link.bindPort, 0);
    EXPECT_EQ(values.fps, 30);
    EXPECT_EQ(values.link.podsPort, 8080);
    EXPECT_EQ(values.link.podsBind, "192.168.1.20");
    EXPECT_EQ(values.accountUrl, "https://cuentas.ejemplo.org");
}

TEST_F(SettingsFileTest, ABrokenFileIsAnErrorThatNamesTheValueAndIsLeftAlone) {
    const struct {
        std::string text;
        const char* why;
    } broken[] = {
        {"{ not json", "no es un objeto JSON"},
        {"[1, 2]", "no es un objeto JSON"},
        {R"({"port": "siete mil"})", "\"port\" debe ser un número de 1 a 65535"},
        {R"({"port": 70000})", "\"port\" debe ser un número de 1 a 65535"},
        {R"({"bindPort": -1})", "\"bindPort\" debe ser un número de 0 a 65535"},
        {R"({"key": ""})", "\"key\" debe tener de 1 a 64 caracteres ASCII imprimibles"},
        {R"({"broadcast": ""})", "\"broadcast\" no puede estar vacío"},
        {R"({"fps": -5})", "\"fps\" debe ser un número de 0 a 1000"},
        {R"({"podsBind": "../../etc"})", "\"podsBind\" debe estar vacío o ser una dirección IPv4"},
        {R"({"podsPort": 65536})", "\"podsPort\" debe ser un número de 0 a 65535"},
        {R"({"accountUrl": ""})", "\"accountUrl\" no puede estar vacío"},
        {R"({"history": 3})", "\"history\" debe ser un texto"},
        {R"({"club": ["a"]})", "\"club\" debe ser un texto"},
        // The hub would refuse every module with a key it cannot send.
        {"{\"key\": \"" + std::string(Config::MaxKeyLength + 1, 'k') + "\"}", "\"key\""},
        {R"({"key": "clave-española"})", "\"key\""},
        {R"({"key": "dos\nlíneas"})", "\"key\""},
    };
    for (const auto& [text, why] : broken) {
        SCOPED_TRACE(text);
        WriteFile(text);
        LogCapture log;
        auto read = SettingsFile::Read(path);
        ASSERT_TRUE(read.IsError());
        EXPECT_NE(read.GetError().message.find(why), std::string::npos) << read.GetError().message;
        EXPECT_NE(read.GetError().message.find(path.string()), std::string::npos);
        EXPECT_TRUE(log.Lines().empty()) << "the caller says it, once";

        auto values = SettingsFile::Load(path);
        EXPECT_EQ(values.link.appPort, Config::DefaultAppPort);
        EXPECT_EQ(values.fps, 60);
        EXPECT_EQ(values.accountUrl, AccountConfig::DefaultUrl);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find(read.GetError().message), std::string::npos);
        std::ifstream file(path);
        std::string kept((std::istreambuf_iterator<char>(file)), {});
        EXPECT_EQ(kept, text);
    }
}

TEST_F(SettingsFileTest, TheCreatedFileIsPrivateAndHoldsTheKey) {
    SettingsFile::Load(path);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find(std::string(Config::DefaultKeyConnection)), std::string::npos);
}

TEST_F(SettingsFileTest, AnOlderFileReadableByOthersIsMadePrivate) {
    WriteFile(R"({"key": "ClaveVieja"})");
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(SettingsFile::Load(path).link.keyConnection, "ClaveVieja");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsFileTest, AKeyUpToTheBoundOfPrintableAsciiIsTaken) {
    const std::string longest(Config::MaxKeyLength, '~');
    WriteFile("{\"key\": \"" + longest + "\"}");
    EXPECT_EQ(SettingsFile::Load(path).link.keyConnection, longest);
    WriteFile(R"({"key": "Con espacio y signos !#$"})");
    EXPECT_EQ(SettingsFile::Load(path).link.keyConnection, "Con espacio y signos !#$");
}

TEST_F(SettingsFileTest, WhatIsNotASmallFileIsRefusedWithoutWaitingAndLeftAlone) {
    std::filesystem::create_directories(path.parent_path());
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [&] { std::filesystem::create_directory(path); }, "es una carpeta"},
        {"fifo", [&] { ::mkfifo(path.c_str(), 0600); }, "es una tubería"},
        {"huge",
         [&] { std::ofstream(path) << "{\"key\": \"" << std::string(1 << 20, 'k') << "\"}"; },
         "demasiado grande"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        c.make();
        const auto before = std::filesystem::status(path).type();
        auto read = SettingsFile::Read(path);
        ASSERT_TRUE(read.IsError());
        EXPECT_NE(read.GetError().message.find(c.reason), std::string::npos);
        LogCapture log;
        auto values = SettingsFile::Load(path);
        EXPECT_EQ(values.link.keyConnection, Config::DefaultKeyConnection);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find(c.reason), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find("se usan los valores por defecto"), std::string::npos);
        EXPECT_EQ(std::filesystem::status(path).type(), before) << "left as it was";
    }
}

TEST(SettingsFileOnASmallDisk, AReadOnlyHomeStartsWithTheDefaultsAndSaysSo) {
    Testing::SmallDisk disk;
    SKIP_WITHOUT_SMALL_DISK(disk);
    ASSERT_TRUE(disk.MakeReadOnly());
    LogCapture log;
    auto values = SettingsFile::Load(disk.Path() / "brellix" / "settings.json");
    EXPECT_EQ(values.link.appPort, Config::DefaultAppPort);
    EXPECT_TRUE(log.Contains("No se pudieron guardar los ajustes por defecto"));
    EXPECT_FALSE(log.Contains("Ajustes creados")) << "no save is claimed";
}

}  // namespace
}  // namespace Brellix
