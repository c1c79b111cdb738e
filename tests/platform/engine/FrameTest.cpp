#include <gtest/gtest.h>

#include "platform/engine/Callback.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/Event.h"

namespace Brellix::Testing {
namespace {

using Steps = std::vector<std::string>;

// A component that runs routines on demand and notes what they do.
class Runner : public Component {
  public:
    explicit Runner(Steps& journal) : journal(journal) {}
    Steps& journal;

    Routine After(double seconds, std::string note) {
        co_await WaitForSeconds{seconds};
        journal.push_back(note);
    }
    Routine AtEndOfFrame(std::string note) {
        co_await WaitForEndOfFrame{};
        journal.push_back(note);
    }
    Routine Until(const bool& flag, std::string note) {
        co_await WaitUntil{[&flag] { return flag; }};
        journal.push_back(note);
    }
    Routine Twice(double seconds) {
        co_await WaitForSeconds{seconds};
        journal.push_back("first");
        co_await WaitForSeconds{seconds};
        journal.push_back("second");
    }
};

class FrameTest : public EngineTest {
  protected:
    Runner& runner = scene().CreateRoot("runner").AddComponent<Runner>(journal);
};

TEST_F(FrameTest, PhasesRunInputUpdateDelayedDrawEndOfFrame) {
    struct Updater : Component {
        Steps& journal;
        explicit Updater(Steps& j) : journal(j) {}
        void Update() override { journal.push_back("update"); }
    };
    scene().CreateRoot("u").AddComponent<Updater>(journal);
    (void)runner.StartRoutine(runner.AtEndOfFrame("end of frame"));
    (void)runner.StartRoutine(runner.After(0, "delayed"));
    engine.SetInputHook([&] { journal.push_back("input"); });
    engine.SetDrawHook([&] { journal.push_back("draw"); });
    engine.Post([&] { journal.push_back("ui event"); });
    EXPECT_TRUE(journal.empty()) << "nothing runs inside the call that starts a wait";
    Step();
    EXPECT_EQ(journal, (Steps{"input", "ui event", "update", "delayed", "draw", "end of frame"}));
}

TEST_F(FrameTest, FrameTimeIsTakenOnceAtFrameStart) {
    clock.Set(2.5);
    engine.RunFrame();
    clock.Set(7.0);  // moving the clock mid-frame changes nothing until the next frame
    EXPECT_FLOAT_EQ(engine.FrameTime(), 2.5f);
}

TEST_F(FrameTest, TimedWaitResumesInFirstFrameWhoseTimeHasPassed) {
    (void)runner.StartRoutine(runner.After(0.1, "due"));
    Step(0.05);
    EXPECT_TRUE(journal.empty());
    Step(0.05);
    EXPECT_EQ(journal, (Steps{"due"}));
}

TEST_F(FrameTest, DueRoutinesResumeInTheOrderTheyBeganWaiting) {
    (void)runner.StartRoutine(runner.After(0.3, "a"));
    (void)runner.StartRoutine(runner.After(0.1, "b"));
    (void)runner.StartRoutine(runner.After(0.2, "c"));
    Step(1.0);
    EXPECT_EQ(journal, (Steps{"a", "b", "c"}));
}

TEST_F(FrameTest, WaitBegunWhileResumingBelongsToALaterFrame) {
    (void)runner.StartRoutine(runner.Twice(0));
    Step();
    EXPECT_EQ(journal, (Steps{"first"}));
    Step();
    EXPECT_EQ(journal, (Steps{"first", "second"}));
}

TEST_F(FrameTest, ConditionalWaitResumesInTheFrameAfterItBecomesTrue) {
    bool done = false;
    (void)runner.StartRoutine(runner.Until(done, "completed"));
    StepFrames(3);
    EXPECT_TRUE(journal.empty());
    done = true;
    Step();
    EXPECT_EQ(journal, (Steps{"completed"}));
}

TEST_F(FrameTest, RoutineNeverResumesOnceStoppedOrItsOwnerIsGone) {
    RoutineId stopped = runner.StartRoutine(runner.After(1, "stopped"));
    runner.StopRoutine(stopped);

    Object& other = scene().CreateRoot("other");
    auto& owner = other.AddComponent<Runner>(journal);
    (void)owner.StartRoutine(owner.After(1, "orphan"));
    (void)owner.StartRoutine(owner.AtEndOfFrame("orphan at end of frame"));
    other.Destroy();

    StepFrames(3, 1.0);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(engine.Routines().WaitingCount(), 0);
}

TEST_F(FrameTest, RoutineMayStopItselfWhileRunning) {
    struct Stopper : Component {
        RoutineId id = 0;
        int resumed = 0;
        Routine Loop() {
            for (;;) {
                co_await WaitForSeconds{0};
                ++resumed;
                StopRoutine(id);
                (void)StartRoutine(Nothing());  // starting sweeps; the running frame must survive
            }
        }
        Routine Nothing() { co_return; }
    };
    auto& s = scene().CreateRoot("s").AddComponent<Stopper>();
    s.id = s.StartRoutine(s.Loop());
    StepFrames(3);
    EXPECT_EQ(s.resumed, 1);
    EXPECT_EQ(s.ActiveRoutineCount(), 0);
}

using EventTest = EngineTest;
using CallbackTest = EngineTest;

TEST_F(EventTest, ListenersRunInOrderTwiceIfAddedTwiceAndSkipDeadOwners) {
    Object& alive = scene().CreateRoot("alive");
    Object& doomed = scene().CreateRoot("doomed");
    Event<int> event;
    std::vector<std::string> calls;
    auto note = [&](std::string who) {
        return [&calls, who](int v) { calls.push_back(who + std::to_string(v)); };
    };
    event.AddListener(alive, note("a"));
    event.AddListener(doomed, note("d"));
    event.AddListener(alive, note("b"));
    event.AddListener(alive, note("a"));
    doomed.Destroy();
    event.Invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7", "a7"}));
    EXPECT_EQ(event.ListenerCount(), 3);
    event.RemoveAllListeners();
    event.Invoke(8);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(EventTest, ListenersOfDeadOwnersAreLetGoAsTheEventIsListenedToAgain) {
    Event<> event;  // a long-lived service's event
    auto captured = std::make_shared<int>(0);
    for (int visit = 0; visit < 100; ++visit) {  // a screen entered again and again
        Object& screen = scene().CreateRoot("screen");
        event.AddListener(screen, [captured] { ++*captured; });
        screen.Destroy();
    }
    Object& current = scene().CreateRoot("current screen");
    event.AddListener(current, [captured] { ++*captured; });
    event.Invoke();
    EXPECT_EQ(*captured, 1);
    EXPECT_EQ(captured.use_count(), 2) << "only the live listener still holds what it captured";
}

TEST_F(EventTest, ListenerAddedWhileFiringWaitsForNextFiring) {
    Object& owner = scene().CreateRoot("o");
    Event<> event;
    int late = 0;
    event.AddListener(owner, [&] { event.AddListener(owner, [&] { ++late; }); });
    event.Invoke();
    EXPECT_EQ(late, 0);
    event.Invoke();
    EXPECT_EQ(late, 1);
}

struct Widget : Component {
    int a = 0, b = 0;
    std::string seen;
    void MethodA() { ++a; }
    void MethodB() { ++b; }
    void Note(const std::string& text) { seen += text; }
};

TEST_F(EventTest, AMethodListenerIsCalledOnItsOwnerOnlyWhileTheOwnerLives) {
    auto& kept = scene().CreateRoot("kept").AddComponent<Widget>();
    auto& gone = scene().CreateRoot("gone").AddComponent<Widget>();
    Event<std::string> changed;
    changed.AddListener(kept, &Widget::Note);
    changed.AddListener(gone, &Widget::Note);
    changed.Invoke("a");
    gone.GetObject().Destroy();
    changed.Invoke("b");
    EXPECT_EQ(kept.seen, "ab");
    EXPECT_EQ(changed.ListenerCount(), 1);
}

TEST_F(CallbackTest, KeyIdentifiesTheMethodAloneAndDeadOwnersAreNeverCalled) {
    auto& w1 = scene().CreateRoot("1").AddComponent<Widget>();
    auto& w2 = scene().CreateRoot("2").AddComponent<Widget>();
    auto a1 = Callback::Of<&Widget::MethodA>(&w1);
    auto a2 = Callback::Of<&Widget::MethodA>(&w2);
    auto b1 = Callback::Of<&Widget::MethodB>(&w1);
    EXPECT_EQ(a1.GetKey(), a2.GetKey());
    EXPECT_NE(a1.GetKey(), b1.GetKey());

    EXPECT_TRUE(a1.Invoke());
    EXPECT_EQ(w1.a, 1);
    EXPECT_EQ(w2.a, 0);
    w2.GetObject().Destroy();
    EXPECT_FALSE(a2.Invoke());
}

}  // namespace
}  // namespace Brellix::Testing
