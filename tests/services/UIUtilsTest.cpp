#include <gtest/gtest.h>

#include "link/Config.h"
#include "link/UDPConnection.h"
#include "platform/engine/Timer.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "services/UIUtils.h"
#include "support/NetworkTest.h"

namespace Brellix::Testing {
namespace {

class UIUtilsTest : public NetworkTest {
  protected:
    void SetUp() override {
        Input::Reset();
        engine.SetInputHook([] { Input::BeginFrame(); });
        engine.Screens().Register("a", [this](Scene& s) {
            ++builds;
            utils = &s.CreateRoot("screen a").AddComponent<UIUtils>();
        });
        engine.Screens().Register("b", [](Scene& s) { s.CreateRoot("screen b"); });
        engine.Screens().Load("a");
        Step();
    }
    void TearDown() override { Input::Reset(); }

    int builds = 0;
    UIUtils* utils = nullptr;
};

TEST_F(UIUtilsTest, BackKeyRaisesOnBackOncePerPressHoweverLongHeld) {
    int backs = 0;
    utils->onBack.AddListener(utils->GetObject(), [&] { ++backs; });
    Input::KeyPressed(KeyCode::Escape);
    StepFrames(10);
    EXPECT_EQ(backs, 1);
    Input::KeyReleased(KeyCode::Escape);
    Step();
    Input::KeyPressed(KeyCode::Escape);
    Step();
    EXPECT_EQ(backs, 2);
}

TEST_F(UIUtilsTest, BackKeyWithoutListenersChangesNothing) {
    Input::KeyPressed(KeyCode::Escape);
    Step();
    EXPECT_EQ(engine.Screens().CurrentName(), "a");
    EXPECT_FALSE(engine.QuitRequested());
}

TEST_F(UIUtilsTest, RestartRebuildsTheScreenButNotTheServices) {
    Ref<Timer> timer = &Timer::main();
    Ref<UIUtils> before = utils;
    utils->Restart();
    Step();
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(before);
    EXPECT_TRUE(timer);
}

TEST_F(UIUtilsTest, LoadsByNameAndIndexAndRefusesUnknownScreensWithALogLine) {
    LogCapture log;
    utils->LoadScene("nada");
    utils->LoadScene(9);
    Step();
    EXPECT_EQ(engine.Screens().CurrentName(), "a");
    EXPECT_EQ(log.Count("No existe la pantalla"), 2);
    utils->LoadScene(1);
    Step();
    EXPECT_EQ(engine.Screens().CurrentName(), "b");
}

TEST_F(UIUtilsTest, ApplicationExitAsksTheLoopToQuit) {
    utils->ApplicationExit();
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(UIUtilsTest, DestroyConnectionClosesTheLinkAndTheNextUseMakesANewOne) {
    Config::Reset();
    Ref<UDPConnection> first = &UDPConnection::main();
    utils->DestroyConnection();
    EXPECT_FALSE(first);
    EXPECT_FALSE(UDPConnection::Current());

    // With no connection at all there is nothing to close, and none is left behind.
    utils->DestroyConnection();
    EXPECT_FALSE(UDPConnection::Current());
    Ref<UDPConnection> next = &UDPConnection::main();
    EXPECT_TRUE(next);
    Config::Reset();
}

}  // namespace
}  // namespace Brellix::Testing
