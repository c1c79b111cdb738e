#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/LinkFixture.h"
#include "link/UDPServer.h"
#include "platform/engine/FrameHooks.h"
#include "platform/log/Log.h"
#include "platform/media/ScreenCapture.h"
#include "screens/HubScreen.h"
#include "scripted/ScriptTimeline.h"
#include "scripted/ScriptedCaptures.h"
#include "scripted/ScriptedPointer.h"
#include "sim/VirtualModulesRunner.h"

namespace Brellix::Testing {
namespace {

using Action = SdlEvents::PointerAction;

TEST(ScriptedPointerTest, ReadsXYAtFrameAndNothingElse) {
    struct Case {
        std::string text;
        std::optional<std::pair<Vector2, std::uint64_t>> event;
    };
    const std::vector<Case> cases = {
        {"10,20@5", {{{10, 20}, 5}}}, {"12.5,0@1", {{{12.5f, 0}, 1}}}, {"10,20", std::nullopt},
        {"10,20@", std::nullopt},     {"10@5", std::nullopt},          {"x,20@5", std::nullopt},
        {"10,20@5 ", std::nullopt},   {"10,20@5x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto event = ScriptedPointer::Parse(c.text, Action::Move);
        ASSERT_EQ(event.has_value(), c.event.has_value());
        if (!event)
            continue;
        EXPECT_EQ(event->at.x, c.event->first.x);
        EXPECT_EQ(event->at.y, c.event->first.y);
        EXPECT_EQ(event->frame, c.event->second);
        EXPECT_EQ(event->action, Action::Move);
    }
}

TEST(ScriptedCapturesTest, ReadsFileAtFrameFromTheLastAt) {
    struct Case {
        std::string text;
        std::optional<std::pair<std::string, std::uint64_t>> capture;
    };
    const std::vector<Case> cases = {
        {"foto.png@3", {{"foto.png", 3}}},
        {"/tmp/a@b.png@12", {{"/tmp/a@b.png", 12}}},
        {"foto.png", std::nullopt},
        {"foto.png@", std::nullopt},
        {"@3", std::nullopt},
        {"foto.png@0", std::nullopt},  // frames count from 1
        {"foto.png@3x", std::nullopt},
        {"foto.png@tres", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto capture = ScriptedCaptures::Parse(c.text);
        ASSERT_EQ(capture.has_value(), c.capture.has_value());
        if (capture) {
            EXPECT_EQ(capture->file, c.capture->first);
            EXPECT_EQ(capture->frame, c.capture->second);
        }
    }
}

// The windowed program's loop: the hooks once before the first frame and after every frame.
class FrameLoopTest : public LinkTest {
  protected:
    FrameHooks hooks;

    void BeforeFrame() override {
        LinkTest::BeforeFrame();
        hooks.Run(engine);  // after the frame before, or before the first one
    }
};

// Records what is asked of the screen capture, and before which frame.
class CaptureRecorder final : public ScreenCapture {
  public:
    explicit CaptureRecorder(Engine& engine) : _engine(engine), _provided(engine, *this) {}
    void Request(const std::filesystem::path& path) override {
        asked.emplace_back(path.filename().string(), _engine.FrameCount() + 1);
    }
    std::vector<std::pair<std::string, std::uint64_t>> asked;

  private:
    const Engine& _engine;
    Engine::Provision<ScreenCapture> _provided;
};

TEST_F(FrameLoopTest, CapturesAreAskedForJustBeforeTheirFrame) {
    CaptureRecorder capture(engine);
    ScriptedCaptures captures(
        {{"tres.png", 3}, {"uno.png", 1}, {"otra-tres.png", 3}, {"x.png", 9}});
    hooks.Add([&](Engine& e) { captures.AfterFrame(e.FrameCount() + 1); });
    StepFrames(5);
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {"uno.png", 1}, {"tres.png", 3}, {"otra-tres.png", 3}};
    EXPECT_EQ(capture.asked, expected);
}

// The script frame each frame of the loop is (0: held), once the loop has run `frames`.
class TimelineTest : public FrameLoopTest {
  protected:
    std::vector<std::uint64_t> seen;
    void Follow(ScriptTimeline& timeline) {
        hooks.Add([&](Engine& e) {
            timeline.AfterFrame(e);
            seen.push_back(timeline.Coming().value_or(0));
        });
    }
};

TEST_F(TimelineTest, AWaitHoldsTheScriptUntilTheScreenShowsWhatItWaitsFor) {
    Object& loading = scene().CreateRoot("Panel").AddChild("Cargando");
    ScriptTimeline timeline({{"Cargando", 3, false}, {"Resultados", 5, true}}, 6);
    Follow(timeline);
    StepFrames(4);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2, 0, 0})) << "held while the panel shows";
    loading.Parent()->SetActive(false);  // hidden with what holds it
    StepFrames(4);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2, 0, 0, 3, 4, 0, 0}));
    scene().CreateRoot("Fondo").AddChild("Resultados");
    StepFrames(2);
    EXPECT_FALSE(engine.QuitRequested());
    StepFrames(1);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0}));
    EXPECT_TRUE(engine.QuitRequested()) << "the run ends after the script's last frame";
}

TEST_F(TimelineTest, AWaitThatOutlastsItsLimitEndsTheRunAndSaysWhy) {
    LogCapture log;
    ScriptTimeline timeline({{"Resultados", 2, true}}, 0);
    Follow(timeline);
    const double step = ScriptTimeline::WaitLimit / 2 + 1;
    StepFrames(3, step);  // held from the second frame on, for one step less than the limit
    EXPECT_FALSE(engine.QuitRequested());
    StepFrames(1, step);
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_TRUE(log.Contains("a que se viera «Resultados»")) << "the log says what never came";
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 0, 0, 0}));
}

// The SDL events waiting in the queue, as (type, x, y), taken out.
std::vector<std::tuple<Uint32, int, int>> TakeQueuedPointerEvents() {
    std::vector<std::tuple<Uint32, int, int>> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_MOUSEMOTION)
            events.emplace_back(event.type, event.motion.x, event.motion.y);
        else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
            events.emplace_back(event.type, event.button.x, event.button.y);
    }
    return events;
}

TEST_F(FrameLoopTest, PointerEventsWaitInTheQueueBeforeTheirFrameInTheOrderGiven) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    TakeQueuedPointerEvents();
    ScriptedPointer pointer({{{10, 20}, 2, Action::Click},
                             {{30, 40}, 2, Action::Move},
                             {{50, 60}, 4, Action::Press},
                             {{70, 80}, 4, Action::Release}});
    hooks.Add([&](Engine& e) { pointer.AfterFrame(e.FrameCount() + 1); });
    std::vector<std::vector<std::tuple<Uint32, int, int>>> beforeFrame;
    hooks.Add([&](Engine&) { beforeFrame.push_back(TakeQueuedPointerEvents()); });
    StepFrames(5);
    SDL_Quit();
    ASSERT_EQ(beforeFrame.size(), 5u);
    using E = std::vector<std::tuple<Uint32, int, int>>;
    EXPECT_EQ(beforeFrame[0], E{});
    EXPECT_EQ(beforeFrame[1], (E{{SDL_MOUSEMOTION, 10, 20},
                                 {SDL_MOUSEBUTTONDOWN, 10, 20},
                                 {SDL_MOUSEBUTTONUP, 10, 20},
                                 {SDL_MOUSEMOTION, 30, 40}}));
    EXPECT_EQ(beforeFrame[2], E{});
    EXPECT_EQ(beforeFrame[3], (E{{SDL_MOUSEMOTION, 50, 60},
                                 {SDL_MOUSEBUTTONDOWN, 50, 60},
                                 {SDL_MOUSEMOTION, 70, 80},
                                 {SDL_MOUSEBUTTONUP, 70, 80}}));
    EXPECT_EQ(beforeFrame[4], E{});
}

}  // namespace
}  // namespace Brellix::Testing
