#include "platform/desktop/FrameCapture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/desktop/Png.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ErrorOr.h"
#include "platform/files/SmallDisk.h"
#include "platform/files/TempFolder.h"
#include "platform/log/Log.h"
#include "platform/ui/UiFactory.h"

namespace Brellix::Testing {
namespace {

class FrameCaptureTest : public ::testing::Test {
  protected:
    ManualClock clock;
    Engine engine{clock};
    std::unique_ptr<Desktop> desktop;

    void SetUp() override {
        desktop = OpenHeadlessWindow(engine);
        ASSERT_TRUE(desktop);
        engine.GetScene().Add(UiFactory::MakeCanvas("canvas"));
    }
    void TearDown() override {
        engine.Shutdown();
        desktop.reset();
    }
    // The frame drawn next, written to `path`.
    void Capture(const std::filesystem::path& path) {
        desktop->capture().Request(path);
        clock.Advance(1.0 / 60);
        engine.RunFrame();
    }
};

TEST_F(FrameCaptureTest, AWrittenPictureIsWholeAndReadableByOthers) {
    ScopedTempDir temp;
    const auto path = temp.path() / "capturas" / "inicio.png";
    std::filesystem::create_directory(path.parent_path());  // a folder someone named is theirs
    LogCapture log;
    const mode_t previous = ::umask(022);
    Capture(path);
    ::umask(previous);
    EXPECT_TRUE(desktop->capture().Written(path));
    EXPECT_TRUE(log.Contains("Captura guardada en " + path.string()));
    const Png picture = ReadPng(path);
    EXPECT_EQ(picture.width, 720);
    EXPECT_EQ(picture.height, 1280);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(Entries(path.parent_path()), std::vector<std::string>{"inicio.png"});
}

TEST_F(FrameCaptureTest, AFullDiskKeepsTheGoodPictureAndClaimsNoSave) {
    SmallDisk disk;
    SKIP_WITHOUT_SMALL_DISK(disk);
    const auto path = disk.Path() / "arenero.png";
    const std::vector<std::uint8_t> tiny(4 * 4 * 4, 0x80);
    ASSERT_TRUE(FrameCapture::WritePng(path, 4, 4, tiny));
    const std::string good = ReadFile(path);
    // Leave too little room for a frame's picture.
    {
        std::ofstream filler(disk.Path() / "relleno", std::ios::binary);
        filler << std::string(SmallDisk::Size - 4096, 'x');
    }
    LogCapture log;
    Capture(path);
    EXPECT_FALSE(desktop->capture().Written(path));
    EXPECT_FALSE(log.Contains("Captura guardada"));
    EXPECT_TRUE(log.Contains("No se pudo guardar la captura " + path.string()));
    EXPECT_EQ(ReadFile(path), good) << "the good picture is still there, whole";
    EXPECT_EQ(Entries(disk.Path()), (std::vector<std::string>{"arenero.png", "relleno"}));
}

}  // namespace
}  // namespace Brellix::Testing
