#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/ResultsScreenFixture.h"

namespace Brellix::Testing {
namespace {

class CaptureTest : public ResultsScreenTest {
  protected:
    RecordingCapture capture{journal};
    Engine::Provision<ScreenCapture> provided{engine, capture};
    Object& next = scene().CreateRoot("Siguiente");

    CaptureTest() {
        next.SetActive(false);
        engine.SetDrawHook(
            [this] { journal.push_back("draw " + std::to_string(engine.FrameCount())); });
    }
    // The board's control is clicked: the call arrives in the next frame's input step.
    void ClickCapture() {
        engine.Post([this] { ui.CapturarPantalla(next); });
    }
};

TEST_F(CaptureTest, CapturesTheDrawnFrameThenShowsTheNextScreen) {
    ClickCapture();
    Step(0.1);  // the click's frame
    ASSERT_EQ(capture.requests.size(), 1u);
    EXPECT_EQ(capture.requests[0].path, DataFolder() / "arenero.png");
    EXPECT_EQ(capture.requests[0].path, ScoreboardUI::sandboxPath());
    // Asked for while the click's frame is being built, so the platform writes that very frame
    // once it is drawn; a request after the draw would get the next frame.
    const std::string frame = std::to_string(capture.requests[0].frame);
    const std::vector<std::string> expected = {"capture " + frame, "draw " + frame};
    EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()), expected);

    EXPECT_FALSE(next.activeSelf());
    Step(0.1);
    Step(0.1);  // 0.2 s after the click
    EXPECT_FALSE(next.activeSelf());
    Step(0.1);  // 0.3 s
    EXPECT_TRUE(next.activeSelf());
    EXPECT_EQ(capture.requests.size(), 1u);
}

TEST_F(CaptureTest, ANextScreenDestroyedMeanwhileIsNotTouched) {
    ClickCapture();
    Step(0.1);
    next.Destroy();
    StepFrames(5, 0.1);  // the delayed show falls due with nothing to show
    EXPECT_EQ(capture.requests.size(), 1u);
}

TEST_F(CaptureTest, APanelGoneAfterTheRequestShowsNoNextScreen) {
    ui.CapturarPantalla(next);
    ui.GetObject().Destroy();
    StepFrames(5, 0.1);
    EXPECT_EQ(capture.requests.size(), 1u);  // the picture was already asked for
    EXPECT_FALSE(next.activeSelf());
}

struct FolderCase {
    const char* name;
    std::optional<std::string> xdgDataHome;  // relative to the test's home folder when relative
    std::string expectedUnderHome;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class SandboxPathTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SandboxPathTest, FollowsTheDataHome) {
    ScopedTempDir home;
    ScopedEnv homeVar("HOME", home.path().string());
    std::optional<std::string> value = GetParam().xdgDataHome;
    if (value && value->starts_with("/"))
        value = (home.path() / value->substr(1)).string();
    ScopedEnv data("XDG_DATA_HOME", value);
    EXPECT_EQ(ScoreboardUI::sandboxPath(), home.path() / GetParam().expectedUnderHome);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SandboxPathTest,
    ::testing::Values(FolderCase{"Absolute", "/xdg", "xdg/brellix/arenero.png"},
                      FolderCase{"Unset", std::nullopt, ".local/share/brellix/arenero.png"},
                      FolderCase{"Empty", "", ".local/share/brellix/arenero.png"},
                      // Relative values are not valid data homes and are ignored.
                      FolderCase{"Relative", "rel/data", ".local/share/brellix/arenero.png"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Brellix::Testing
