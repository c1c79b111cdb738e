#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/desktop/Window.h"
#include "platform/files/TempFolder.h"

namespace Brellix {
namespace {

// A device folder with these entries, as /dev would have them.
class SoftwareOpenGlTest : public Testing::TempFolderTest {
  protected:
    void SetUp() override { ::unsetenv("LIBGL_ALWAYS_SOFTWARE"); }
    void TearDown() override { ::unsetenv("LIBGL_ALWAYS_SOFTWARE"); }
    bool WithDevices(const std::vector<const char*>& entries) {
        std::filesystem::remove_all(folder / "dev");
        std::filesystem::create_directories(folder / "dev");
        for (const char* entry : entries) {
            const auto path = folder / "dev" / entry;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path).put('\n');
        }
        return Window::OnlySoftwareOpenGl(folder / "dev");
    }
};

TEST_F(SoftwareOpenGlTest, OnlyAMachineWithoutAGpuDeviceDrawsInSoftware) {
    struct Case {
        std::vector<const char*> devices;
        bool software;
    };
    const Case cases[] = {
        {{}, true},
        {{"null", "tty0", "shm/x"}, true},
        {{"dri/by-path/none"}, true},
        {{"dri/renderD128"}, false},
        {{"dri/card0"}, false},
        {{"nvidiactl", "nvidia0"}, false},
    };
    for (const Case& c : cases) {
        std::string names;
        for (const char* d : c.devices)
            names += std::string(d) + " ";
        EXPECT_EQ(WithDevices(c.devices), c.software) << names;
    }
}

TEST_F(SoftwareOpenGlTest, SoftwareAskedForIsSoftwareWhateverTheDevices) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    EXPECT_TRUE(WithDevices({"dri/renderD128"}));
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "0", 1);
    EXPECT_FALSE(WithDevices({"dri/renderD128"}));
}

}  // namespace
}  // namespace Brellix
