#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/ScopedEnv.h"
#include "platform/log/Log.h"
#include "platform/ui/Sprite.h"
#include "screens/DrillAssets.h"

namespace Brellix {
namespace {

TEST(DrillAssetsTest, TheCommittedPicturesAndClipsLoad) {
    LogCapture log;
    auto pictures = DrillAssets::Pictures();
    ASSERT_EQ(pictures.size(), 6u);
    for (const auto& card : pictures) {
        ASSERT_TRUE(card.sprite) << card.name;
        EXPECT_EQ(card.sprite->width(), 256) << card.name;
        EXPECT_EQ(card.sprite->height(), 256) << card.name;
        EXPECT_FALSE(card.name.empty());
    }
    auto clips = DrillAssets::Clips();
    ASSERT_GE(clips.size(), 4u);
    for (const auto& clip : clips) {
        EXPECT_GT(clip->length(), 0.2f) << clip->name();
        EXPECT_LT(clip->length(), 2.0f) << clip->name() << ": short enough for a 2 s pace";
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(DrillAssetsTest, AMissingFolderLeavesTheDecksEmptyWithWarnings) {
    const std::filesystem::path missing =
        std::filesystem::temp_directory_path() / "brellix-no-assets-here";
    ASSERT_FALSE(std::filesystem::exists(missing));
    Testing::ScopedEnv assetDir("BRELLIX_ASSET_DIR", missing.string());
    LogCapture log;
    EXPECT_EQ(DrillAssets::Folder(), missing);
    EXPECT_TRUE(DrillAssets::Pictures().empty());
    EXPECT_TRUE(DrillAssets::Clips().empty());
    EXPECT_EQ(log.Lines().size(), 13u) << "one warning per file";
}

}  // namespace
}  // namespace Brellix
