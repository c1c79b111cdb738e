#include "platform/log/LogFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/TempFolder.h"

namespace Brellix::Testing {
namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The descriptor this process holds on `path`, or -1.
int DescriptorOf(const fs::path& path) {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == path)
            return std::stoi(entry.path().filename().string());
    }
    return -1;
}

using LogFileTest = TempFolderTest;

TEST_F(LogFileTest, APrivateFileThatNoChildInherits) {
    const fs::path path = folder / "state" / "brellix.log";
    LogFile file(path);
    Log::Info("una línea");
    EXPECT_EQ(ModeOf(path), 0600u);
    const int fd = DescriptorOf(path);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find(" [INFO] una línea\n"), std::string::npos) << text;
}

TEST_F(LogFileTest, AnOlderLogReadableByOthersIsMadePrivate) {
    const fs::path path = folder / "brellix.log";
    WriteText(path, "2026-01-01 00:00:00 [INFO] de antes\n");
    ::chmod(path.c_str(), 0644);
    LogFile file(path);
    Log::Info("después");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ReadFile(path).rfind("2026-01-01 00:00:00 [INFO] de antes\n", 0), 0u)
        << "appended, not replaced";
}

TEST_F(LogFileTest, RotatesAtItsSizeKeepingOneOldFile) {
    const fs::path path = folder / "brellix.log";
    constexpr std::uint64_t Max = 4096;
    LogFile file(path, Max);
    const std::string line(100, 'x');
    // About 25 lines a file: enough for four rotations.
    for (int i = 0; i < 120; ++i)
        Log::Info(std::to_string(i) + " " + line);
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"brellix.log", "brellix.log.1"}));
    for (const fs::path& kept : {path, LogFile::OldFile(path)}) {
        EXPECT_LE(fs::file_size(kept), Max) << kept;
        EXPECT_GT(fs::file_size(kept), Max / 2) << kept;
        EXPECT_EQ(ModeOf(kept), 0600u) << kept;
    }
    const std::string current = ReadFile(path), old = ReadFile(LogFile::OldFile(path));
    EXPECT_NE(current.find(" 119 "), std::string::npos) << "the newest line is in the file";
    EXPECT_EQ(old.back(), '\n') << "a rotation never cuts a line";
    EXPECT_EQ(current.back(), '\n');
}

TEST_F(LogFileTest, ALibrarysOwnWordsGoToTheFileAndNeverToTheConsole) {
    const fs::path path = folder / "brellix.log";
    LogFile file(path);
    ::testing::internal::CaptureStderr();
    Log::Warning("No se pudo guardar la captura");
    Log::Detail("disk I/O error");
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("No se pudo guardar la captura"), std::string::npos) << console;
    EXPECT_EQ(console.find("disk I/O error"), std::string::npos) << console;
    EXPECT_NE(ReadFile(path).find(" [DETALLE] disk I/O error\n"), std::string::npos)
        << ReadFile(path);
}

TEST_F(LogFileTest, ALogThatCannotBeOpenedLeavesTheConsole) {
    fs::create_directories(folder / "brellix.log");  // a folder where the file should be
    LogCapture log;
    LogFile file(folder / "brellix.log");
    EXPECT_TRUE(log.Contains("No se pudo abrir el registro"));
    Log::Info("sigue");
    EXPECT_TRUE(log.Contains("sigue"));
}

}  // namespace
}  // namespace Brellix::Testing
