#include "platform/files/TextFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/engine/ErrorOr.h"
#include "platform/files/TempFolder.h"

namespace Brellix::Testing {
namespace {

using TextFileTest = TempFolderTest;

TEST_F(TextFileTest, ReadsARegularFileAndTellsAMissingOne) {
    WriteText(folder / "ajustes.json", "{\"port\": 7100}");
    auto read = TextFile::Read(folder / "ajustes.json", 100);
    ASSERT_FALSE(read.IsError()) << read.GetError().message;
    EXPECT_EQ(read.Value(), "{\"port\": 7100}");
    auto missing = TextFile::Read(folder / "no-existe.json", 100);
    ASSERT_FALSE(missing.IsError());
    EXPECT_FALSE(missing.Value().has_value());
}

TEST_F(TextFileTest, RefusesWhatIsNotASmallRegularFileWithoutWaitingOnIt) {
    std::filesystem::create_directory(folder / "carpeta");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);  // no writer: a plain read would hang
    WriteText(folder / "grande", std::string(101, 'x'));
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case& c : {Case{"carpeta", "es una carpeta"}, Case{"fifo", "es una tubería"},
                          Case{"grande", "demasiado grande"}}) {
        auto read = TextFile::Read(folder / c.name, 100);
        ASSERT_TRUE(read.IsError()) << c.name;
        EXPECT_NE(read.GetError().message.find(c.reason), std::string::npos)
            << read.GetError().message;
        EXPECT_NE(read.GetError().message.find((folder / c.name).string()), std::string::npos);
    }
    auto device = TextFile::Read("/dev/zero", 100);
    ASSERT_TRUE(device.IsError()) << "an endless device is never read";
    EXPECT_NE(device.GetError().message.find("un dispositivo"), std::string::npos);
    auto exact = TextFile::Read(folder / "grande", 101);
    ASSERT_FALSE(exact.IsError());
    EXPECT_EQ(exact.Value()->size(), 101u);
}

}  // namespace
}  // namespace Brellix::Testing
