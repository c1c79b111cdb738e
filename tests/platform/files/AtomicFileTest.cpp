#include "platform/files/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/files/TempFolder.h"

namespace Brellix::Testing {
namespace {

using AtomicFileTest = TempFolderTest;

AtomicFile::Failure Emit(std::ostream& out, const std::string& text) {
    out << text;
    return std::nullopt;
}

TEST_F(AtomicFileTest, WritesTheWholeContentUnderTheFinalName) {
    const auto path = folder / "libro.xls";
    const std::string big(300'000, 'z');  // larger than the write buffer
    const AtomicFile::Failure failure =
        AtomicFile::Write(path, [&](std::ostream& out) { return Emit(out, "a" + big); });
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(ReadFile(path), "a" + big);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"libro.xls"});
}

TEST_F(AtomicFileTest, ReplacesAnExistingFile) {
    const auto path = folder / "libro.xls";
    WriteText(path, "old");
    ASSERT_FALSE(AtomicFile::Write(path, [](std::ostream& out) { return Emit(out, "new"); }));
    EXPECT_EQ(ReadFile(path), "new");
}

TEST_F(AtomicFileTest, FailedContentLeavesNothingBehind) {
    const auto path = folder / "libro.xls";
    WriteText(path, "old");
    const AtomicFile::Failure failure =
        AtomicFile::Write(path, [](std::ostream& out) -> AtomicFile::Failure {
            out << "half of it";
            return "sin datos";
        });
    EXPECT_EQ(failure, "sin datos");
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
        const AtomicFile::Failure failure =
            AtomicFile::Write(path, [](std::ostream& out) { return Emit(out, "x"); });
        ASSERT_TRUE(failure) << path;
        EXPECT_FALSE(failure->empty());
    }
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"archivo", "carpeta"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "carpeta"));
}

TEST_F(AtomicFileTest, OptionsMakeTheFoldersAndSetTheMode) {
    const auto path = folder / "a" / "b" / "preferencias.json";
    const AtomicFile::Options options{.createFolder = true, .syncData = false, .mode = 0600};
    const AtomicFile::Failure failure = AtomicFile::Write(
        path, [](std::ostream& out) { return Emit(out, "{}"); }, options);
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(ReadFile(path), "{}");
    EXPECT_EQ(Entries(path.parent_path()), std::vector<std::string>{"preferencias.json"});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, SyncFolderNeedsAnExistingFolder) {
    EXPECT_TRUE(AtomicFile::SyncFolder(folder));
    EXPECT_FALSE(AtomicFile::SyncFolder(folder / "no-existe"));
}

// Exits with 0 when the write failed and left the folder empty.
[[noreturn]] void WriteUnderFileSizeLimit(const std::filesystem::path& path) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100'000, 100'000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const AtomicFile::Failure failure = AtomicFile::Write(
        path, [](std::ostream& out) { return Emit(out, std::string(1'000'000, 'x')); });
    const bool clean = failure && std::filesystem::is_empty(path.parent_path());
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
