#include "platform/files/AssetFolder.h"

#include <gtest/gtest.h>

#include "platform/files/ScopedEnv.h"
#include "platform/files/TempFolder.h"

namespace Brellix::Testing {
namespace {

using AssetFolderTest = TempFolderTest;

TEST_F(AssetFolderTest, AnInstalledProgramFindsItsShareFolder) {
    std::filesystem::create_directories(folder / "usr" / "bin");
    EXPECT_EQ(AssetFolder::InstalledBeside(folder / "usr" / "bin" / "brellix"), "")
        << "nothing installed beside it yet";
    std::filesystem::create_directories(folder / "usr" / "share" / "brellix");
    EXPECT_EQ(AssetFolder::InstalledBeside(folder / "usr" / "bin" / "brellix"),
              folder / "usr" / "share" / "brellix");
}

TEST_F(AssetFolderTest, TheVariableWinsElseABuildUsesItsSourceTree) {
    {
        ScopedEnv configured("BRELLIX_ASSET_DIR", folder.string());
        EXPECT_EQ(AssetFolder::Path(), folder);
    }
    ScopedEnv unset("BRELLIX_ASSET_DIR", std::nullopt);
    // This test runs from the build tree, where nothing is installed beside it.
    EXPECT_TRUE(std::filesystem::exists(AssetFolder::Path() / "singleplayer" / "pictures"))
        << AssetFolder::Path();
}

}  // namespace
}  // namespace Brellix::Testing
