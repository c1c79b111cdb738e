#include "platform/files/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/files/SmallDisk.h"
#include "platform/files/TempFolder.h"

namespace Brellix::Testing {
namespace {

using AtomicFileTest = TempFolderTest;

Status Emit(std::ostream& out, const std::string& text) {
    out << text;
    return {};
}

TEST_F(AtomicFileTest, WritesTheWholeContentUnderTheFinalName) {
    const auto path = folder / "libro.xls";
    const std::string big(300'000, 'z');  // larger than the write buffer
    const Status written =
        AtomicFile::Write(path, [&](std::ostream& out) { return Emit(out, "a" + big); });
    ASSERT_FALSE(written.IsError()) << written.GetError().message;
    EXPECT_EQ(ReadFile(path), "a" + big);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"libro.xls"});
}

TEST_F(AtomicFileTest, ReplacesAnExistingFile) {
    const auto path = folder / "libro.xls";
    WriteText(path, "old");
    ASSERT_FALSE(
        AtomicFile::Write(path, [](std::ostream& out) { return Emit(out, "new"); }).IsError());
    EXPECT_EQ(ReadFile(path), "new");
}

TEST_F(AtomicFileTest, FailedContentLeavesNothingBehind) {
    const auto path = folder / "libro.xls";
    WriteText(path, "old");
    const Status written = AtomicFile::Write(path, [](std::ostream& out) -> Status {
        out << "half of it";
        return Error{"sin datos"};
    });
    ASSERT_TRUE(written.IsError());
    EXPECT_EQ(written.GetError().message, "sin datos");
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"libro.xls"});
}

TEST_F(AtomicFileTest, UnusableDestinationsAreReported) {
    std::filesystem::create_directory(folder / "carpeta");
    WriteText(folder / "archivo", "x");
    const std::vector<std::filesystem::path> destinations = {
        folder / "carpeta",              // the final name is a folder
        folder / "no-existe" / "a.xls",  // the folder is missing
        folder / "archivo" / "a.xls",    // the "folder" is a file
    };
    for (const auto& path : destinations) {
        const Status written =
            AtomicFile::Write(path, [](std::ostream& out) { return Emit(out, "x"); });
        ASSERT_TRUE(written.IsError()) << path;
        EXPECT_FALSE(written.GetError().message.empty());
    }
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"archivo", "carpeta"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "carpeta"));
}

TEST_F(AtomicFileTest, OptionsMakeTheFoldersAndSetTheMode) {
    const auto path = folder / "a" / "b" / "preferencias.json";
    const AtomicFile::Options options{.createFolder = true, .syncData = false, .mode = 0600};
    const Status written = AtomicFile::Write(
        path, [](std::ostream& out) { return Emit(out, "{}"); }, options);
    ASSERT_FALSE(written.IsError()) << written.GetError().message;
    EXPECT_EQ(ReadFile(path), "{}");
    EXPECT_EQ(Entries(path.parent_path()), std::vector<std::string>{"preferencias.json"});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

unsigned ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(AtomicFileTest, NewFilesArePrivateUnlessMadeToBeShared) {
    const mode_t previous = ::umask(022);
    ASSERT_FALSE(AtomicFile::Write(folder / "privado", [](std::ostream& out) {
                     return Emit(out, "k");
                 }).IsError());
    ASSERT_FALSE(AtomicFile::Write(folder / "Resultados.xls",
                                   [](std::ostream& out) { return Emit(out, "r"); }, {.mode = 0644})
                     .IsError());
    // A replacement takes the mode asked for, not the old file's.
    WriteText(folder / "ajustes.json", "old");
    ::chmod((folder / "ajustes.json").c_str(), 0666);
    ASSERT_FALSE(AtomicFile::Write(folder / "ajustes.json", [](std::ostream& out) {
                     return Emit(out, "{}");
                 }).IsError());
    ::umask(previous);
    EXPECT_EQ(ModeOf(folder / "privado"), 0600u);
    EXPECT_EQ(ModeOf(folder / "Resultados.xls"), 0644u);
    EXPECT_EQ(ModeOf(folder / "ajustes.json"), 0600u);
}

TEST_F(AtomicFileTest, AFifoOrAFolderUnderTheNameIsNeverReplaced) {
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "carpeta");
    for (const char* name : {"fifo", "carpeta"}) {
        const Status written =
            AtomicFile::Write(folder / name, [](std::ostream& out) { return Emit(out, "x"); });
        ASSERT_TRUE(written.IsError()) << name;
        EXPECT_NE(written.GetError().message.find("No se reemplaza"), std::string::npos)
            << written.GetError().message;
    }
    struct stat info {};
    ASSERT_EQ(::stat((folder / "fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"carpeta", "fifo"}));
}

TEST_F(AtomicFileTest, ASymbolicLinkIsWrittenThroughToItsTargetEvenBeforeThatExists) {
    std::filesystem::create_directory(folder / "dotfiles");
    // A link to a file, a relative link to one not written yet, and a link to that link.
    WriteText(folder / "dotfiles" / "settings.json", "old");
    std::filesystem::create_symlink(folder / "dotfiles" / "settings.json",
                                    folder / "settings.json");
    std::filesystem::create_symlink("dotfiles/preferences.json", folder / "preferences.json");
    std::filesystem::create_symlink("preferences.json", folder / "prefs");
    for (const char* name : {"settings.json", "prefs"}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(AtomicFile::Write(folder / name, [](std::ostream& out) {
                         return Emit(out, "new");
                     }).IsError());
        EXPECT_TRUE(std::filesystem::is_symlink(folder / name));
    }
    EXPECT_EQ(ReadFile(folder / "dotfiles" / "settings.json"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "preferences.json"));
    EXPECT_EQ(ReadFile(folder / "dotfiles" / "preferences.json"), "new");
}

TEST(AtomicFileOnASmallDisk, AFullDiskLeavesTheGoodFileAndSaysWhy) {
    SmallDisk disk;
    SKIP_WITHOUT_SMALL_DISK(disk);
    const auto path = disk.Path() / "arenero.png";
    ASSERT_FALSE(
        AtomicFile::Write(path, [](std::ostream& out) { return Emit(out, "good"); }).IsError());
    const Status written = AtomicFile::Write(
        path, [](std::ostream& out) { return Emit(out, std::string(2 * SmallDisk::Size, 'x')); });
    ASSERT_TRUE(written.IsError());
    EXPECT_NE(written.GetError().message.find("no queda espacio en el disco"), std::string::npos)
        << written.GetError().message;
    EXPECT_EQ(ReadFile(path), "good");
    EXPECT_EQ(Entries(disk.Path()), std::vector<std::string>{"arenero.png"});
}

TEST(AtomicFileOnASmallDisk, AReadOnlyFolderRefusesWithTheReason) {
    SmallDisk disk;
    SKIP_WITHOUT_SMALL_DISK(disk);
    const auto path = disk.Path() / "settings.json";
    ASSERT_FALSE(
        AtomicFile::Write(path, [](std::ostream& out) { return Emit(out, "good"); }).IsError());
    ASSERT_TRUE(disk.MakeReadOnly());
    const Status written =
        AtomicFile::Write(path, [](std::ostream& out) { return Emit(out, "new"); });
    ASSERT_TRUE(written.IsError());
    EXPECT_NE(written.GetError().message.find("solo lectura"), std::string::npos)
        << written.GetError().message;
    EXPECT_EQ(ReadFile(path), "good");
}

TEST_F(AtomicFileTest, SyncFolderNeedsAnExistingFolder) {
    EXPECT_FALSE(AtomicFile::SyncFolder(folder).IsError());
    const Status missing = AtomicFile::SyncFolder(folder / "no-existe");
    ASSERT_TRUE(missing.IsError());
    EXPECT_NE(missing.GetError().message.find("no-existe"), std::string::npos)
        << missing.GetError().message;
}

// Exits with 0 when the write failed and left the folder empty.
[[noreturn]] void WriteUnderFileSizeLimit(const std::filesystem::path& path) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100'000, 100'000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Status written = AtomicFile::Write(
        path, [](std::ostream& out) { return Emit(out, std::string(1'000'000, 'x')); });
    const bool clean = written.IsError() && std::filesystem::is_empty(path.parent_path());
    std::exit(clean ? 0 : 1);
}

// A disk that fills up in the middle of the write: run in a child process, whose file size
// limit makes write() fail with EFBIG part-way.
TEST_F(AtomicFileTest, WriteErrorPartWayIsReportedAndCleanedUp) {
    const auto path = folder / "libro.xls";
    EXPECT_EXIT(WriteUnderFileSizeLimit(path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Brellix::Testing
