#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UiFactory.h"
#include "screens/HubBoardMemory.h"
#include "screens/HubBoardPanel.h"

namespace Brellix {
namespace {

// One run of the program's board: its own canvas, board and memory on the preferences file.
class HubBoardMemoryTest : public Testing::EngineTest {
  protected:
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("brellix-board-" + std::to_string(::getpid()) + ".json");
    SandboxModules* board = nullptr;
    HubBoardMemory* memory = nullptr;

    void TearDown() override {
        engine.Shutdown();
        std::filesystem::remove(file);
    }
    // A fresh run: the last one's screen gone, a new board remembering from the same file.
    void NewRun() {
        if (Object* old = scene().FindRoot("Run"))
            old->Destroy();
        StepFrames(1);
        auto canvas = UiFactory::MakeCanvas("Run");
        HubBoardPanel::Parts parts = HubBoardPanel::Build(*canvas);
        board = &parts.board;
        memory = &HubBoardMemory::Attach(*canvas, parts.board, PreferenceStore(file));
        scene().Add(std::move(canvas));
        StepFrames(1);
    }
    std::vector<Vector2> Laid(int count) {
        board->SetCantModules(count);
        StepFrames(2);
        return board->Places();
    }
};

TEST_F(HubBoardMemoryTest, TheNextRunOffersTheCountAndPutsEachTileBack) {
    NewRun();
    EXPECT_EQ(memory->RememberedCount(), std::nullopt);
    Laid(3);
    board->PlaceTiles({{100, 400}, {600, 1000}, {350, 700}});
    StepFrames(1);
    board->onTileDropped.Invoke();  // as the drag's release does

    NewRun();
    EXPECT_EQ(memory->RememberedCount(), 3);
    EXPECT_EQ(Laid(3), (std::vector<Vector2>{{100, 400}, {600, 1000}, {350, 700}}));
}

TEST_F(HubBoardMemoryTest, PlacesThatCannotBeReadLeaveTheGrid) {
    NewRun();
    const std::vector<Vector2> grid = Laid(2);
    for (const char* kept : {"", "10,20", "10,20;x,5", "10,20;30", "10,20;30,40;50,60"}) {
        SCOPED_TRACE(kept);
        ASSERT_TRUE(PreferenceStore(file).SetString(HubBoardMemory::PlacesKey(2), kept));
        NewRun();
        EXPECT_EQ(Laid(2), grid);
    }
}

}  // namespace
}  // namespace Brellix
