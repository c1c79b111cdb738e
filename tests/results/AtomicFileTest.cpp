#include "results/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>

#include "TempFolder.h"

namespace Brellix {
namespace {

using AtomicFileTest = TempFolderTest;

Status Emit(std::ostream& out, const std::string& text) {
    out << text;
    return Status::Ok();
}

TEST_F(AtomicFileTest, WritesTheWholeContentUnderTheFinalName) {
    const auto path = folder / "libro.xls";
    const std::string big(300'000, 'z');  // larger than the write buffer
    const Status s =
        AtomicFile::Write(path, [&](std::ostream& out) { return Emit(out, "a" + big); });
    ASSERT_TRUE(s.IsOk()) << s.Message();
    EXPECT_EQ(Read(path), "a" + big);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"libro.xls"});
}

TEST_F(AtomicFileTest, ReplacesAnExistingFile) {
    const auto path = folder / "libro.xls";
    WriteText(path, "old");
    ASSERT_TRUE(AtomicFile::Write(path, [](std::ostream& out) { return Emit(out, "new"); }).IsOk());
    EXPECT_EQ(Read(path), "new");
}

TEST_F(AtomicFileTest, FailedContentLeavesNothingBehind) {
    const auto path = folder / "libro.xls";
    WriteText(path, "old");
    const Status s = AtomicFile::Write(path, [](std::ostream& out) {
        out << "half of it";
        return Status::Error("sin datos");
    });
    EXPECT_FALSE(s.IsOk());
    EXPECT_EQ(s.Message(), "sin datos");
    EXPECT_EQ(Read(path), "old");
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
        const Status s = AtomicFile::Write(path, [](std::ostream& out) { return Emit(out, "x"); });
        EXPECT_FALSE(s.IsOk()) << path;
        EXPECT_FALSE(s.Message().empty());
    }
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"archivo", "carpeta"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "carpeta"));
}

// Exits with 0 when the write failed and left the folder empty.
[[noreturn]] void WriteUnderFileSizeLimit(const std::filesystem::path& path) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100'000, 100'000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Status s = AtomicFile::Write(
        path, [](std::ostream& out) { return Emit(out, std::string(1'000'000, 'x')); });
    const bool clean = !s.IsOk() && std::filesystem::is_empty(path.parent_path());
    std::exit(clean ? 0 : 1);
}

// A disk that fills up in the middle of the write: run in a child process, whose file size
// limit makes write() fail with EFBIG part-way.
TEST_F(AtomicFileTest, WriteErrorPartWayIsReportedAndCleanedUp) {
    const auto path = folder / "libro.xls";
    EXPECT_EXIT(WriteUnderFileSizeLimit(path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Brellix
