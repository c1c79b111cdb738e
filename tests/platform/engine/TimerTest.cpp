#include <gtest/gtest.h>

#include "platform/engine/EngineFixture.h"
#include "platform/engine/Timer.h"

namespace Brellix::Testing {
namespace {

// Something that schedules its own methods, as screens do.
struct Client : Component {
    std::vector<double> ranAt;
    int other = 0;
    int* runs = nullptr;  // counts every action, outside the component, so it outlives it
    void Action() {
        ranAt.push_back(Engine::Current().FrameTime());
        Count();
    }
    void OtherAction() {
        ++other;
        Count();
    }
    void Count() {
        if (runs)
            ++*runs;
    }
    Callback action() { return Callback::Of<&Client::Action>(this); }
};

class TimerTest : public EngineTest {
  protected:
    Client& MakeClient(const std::string& name = "client") {
        return scene().CreateRoot(name).AddComponent<Client>();
    }
    // Runs frames of 0.1 s until `until` seconds.
    void RunUntil(double until) {
        while (clock.Now() + 1e-9 < until)
            Step(0.1);
    }
};

TEST_F(TimerTest, MainIsOneSurvivingObject) {
    Timer& timer = Timer::main();
    EXPECT_EQ(&Timer::main(), &timer);
    EXPECT_EQ(timer.GetObject().name(), "-- TIMER --");
    EXPECT_TRUE(timer.GetObject().SurvivesScreenChange());

    Ref<Object> duplicate = scene().CreateRoot("screen timer");
    duplicate->AddComponent<Timer>();
    EXPECT_FALSE(duplicate) << "a second timer destroys its own object";
    EXPECT_EQ(&Timer::main(), &timer);
}

TEST_F(TimerTest, ZeroDelayNeverRunsInsideIn) {
    Client& c = MakeClient();
    Timer::In(0, c.action());
    EXPECT_TRUE(c.ranAt.empty());
    Step(0.1);
    EXPECT_EQ(c.ranAt.size(), 1u);
    Timer::In(-1, c.action());
    EXPECT_EQ(c.ranAt.size(), 1u);
    Step(0.1);
    EXPECT_EQ(c.ranAt.size(), 2u);
}

TEST_F(TimerTest, RunsOnceInFirstFrameAfterTheDelay) {
    Client& c = MakeClient();
    Timer::In(0.25f, c.action());
    RunUntil(1.0);
    ASSERT_EQ(c.ranAt.size(), 1u);
    EXPECT_NEAR(c.ranAt[0], 0.3f, 1e-5);
}

TEST_F(TimerTest, StopInRightAfterInNeverRuns) {
    Client& c = MakeClient();
    Timer::In(1, c.action());
    Timer::StopIn(c.action());
    RunUntil(3);
    EXPECT_TRUE(c.ranAt.empty());
}

TEST_F(TimerTest, ReplacedEntryKeepsRunningAndStopReachesOnlyTheLast) {
    Client& c = MakeClient();
    Timer::In(1, c.action());
    Timer::In(2, c.action());
    RunUntil(3);
    ASSERT_EQ(c.ranAt.size(), 2u);
    EXPECT_NEAR(c.ranAt[0], 1.0f, 1e-4);
    EXPECT_NEAR(c.ranAt[1], 2.0f, 1e-4);

    Client& d = MakeClient("d");
    Timer::In(1, d.action());
    Timer::In(2, d.action());
    RunUntil(3.5);
    Timer::StopIn(d.action());
    RunUntil(6);
    ASSERT_EQ(d.ranAt.size(), 1u);
    EXPECT_NEAR(d.ranAt[0], 4.0f, 1e-4);
}

TEST_F(TimerTest, SameMethodOnTwoObjectsSharesOneKey) {
    Client& a = MakeClient("a");
    Client& b = MakeClient("b");
    Timer::In(1, a.action());
    Timer::In(1, b.action());
    Timer::StopIn(a.action());  // stops b's routine: it was stored last under the shared key
    RunUntil(2);
    EXPECT_EQ(a.ranAt.size(), 1u);
    EXPECT_TRUE(b.ranAt.empty());
}

TEST_F(TimerTest, StopInOfUnknownOrFinishedMethodDoesNothing) {
    Client& c = MakeClient();
    Timer::StopIn(Callback::Of<&Client::OtherAction>(&c));
    Timer::In(0.1f, c.action());
    RunUntil(1);
    Timer::StopIn(c.action());
    Timer::In(0.1f, Callback::Of<&Client::OtherAction>(&c));
    RunUntil(2);
    EXPECT_EQ(c.ranAt.size(), 1u);
    EXPECT_EQ(c.other, 1);
}

TEST_F(TimerTest, ActionScheduledOnOneScreenRunsOnTheNext) {
    engine.Screens().Register("a", [](Scene& s) { s.CreateRoot("screen a"); });
    engine.Screens().Register("b", [](Scene& s) { s.CreateRoot("screen b"); });
    Client& survivor = MakeClient("survivor");
    survivor.GetObject().DontDestroyOnLoad();
    Timer::In(1, survivor.action());
    engine.Screens().Load("b");
    RunUntil(2);
    EXPECT_EQ(survivor.ranAt.size(), 1u);
}

TEST_F(TimerTest, ActionOfDestroyedOwnerIsDropped) {
    Client& c = MakeClient();
    int doomedRuns = 0;
    c.runs = &doomedRuns;
    Client& keep = MakeClient("keep");
    Timer::In(1, c.action());
    Timer::WaitForEndOffFrame(Callback::Of<&Client::OtherAction>(&c));
    Timer::In(1, Callback::Of<&Client::OtherAction>(&keep));
    c.GetObject().Destroy();
    RunUntil(2);
    EXPECT_EQ(doomedRuns, 0);
    EXPECT_EQ(keep.other, 1);  // the service itself carries on
}

TEST_F(TimerTest, EndOfFrameActionRunsAfterDrawing) {
    Client& c = MakeClient();
    bool drawn = false;
    engine.SetDrawHook([&] { drawn = true; });
    struct Probe : Component {
        bool* drawn;
        bool sawDrawn = false;
        void Check() { sawDrawn = *drawn; }
    };
    auto& probe = scene().CreateRoot("p").AddComponent<Probe>();
    probe.drawn = &drawn;
    Timer::WaitForEndOffFrame(Callback::Of<&Probe::Check>(&probe));
    Timer::WaitForEndOffFrame(c.action());
    EXPECT_TRUE(c.ranAt.empty());
    Step();
    EXPECT_TRUE(probe.sawDrawn);
    EXPECT_EQ(c.ranAt.size(), 1u);
    Step();
    EXPECT_EQ(c.ranAt.size(), 1u) << "runs once";
}

TEST_F(TimerTest, ActionRestartingItsOwnDelayIsPacedByTheFrameClock) {
    struct Pacer : Component {
        int ticks = 0;
        void Tick() {
            ++ticks;
            Timer::StopIn(Callback::Of<&Pacer::Tick>(this));
            Timer::In(1, Callback::Of<&Pacer::Tick>(this));
        }
    };
    auto& p = scene().CreateRoot("p").AddComponent<Pacer>();
    Timer::In(1, Callback::Of<&Pacer::Tick>(&p));
    RunUntil(5.05);
    EXPECT_EQ(p.ticks, 5);
}

}  // namespace
}  // namespace Brellix::Testing
