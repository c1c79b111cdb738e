#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace Brellix::Testing {

// An engine driven by a manual clock: tests step frames instead of sleeping.
class EngineTest : public ::testing::Test {
  protected:
    std::vector<std::string> journal;  // declared first: components may write to it until shutdown
    ManualClock clock;
    Engine engine{clock};

    virtual ~EngineTest() = default;

    // Advances the clock by `seconds`, then runs one frame.
    void Step(double seconds = 1.0 / 60) {
        clock.Advance(seconds);
        BeforeFrame();
        engine.RunFrame();
        AfterFrame();
    }
    void StepFrames(int frames, double seconds = 1.0 / 60) {
        for (int i = 0; i < frames; ++i)
            Step(seconds);
    }
    Scene& scene() { return engine.GetScene(); }
    // What else runs while time passes, just before each frame (the modules of a link test, which
    // run beside the hub as hardware does).
    virtual void BeforeFrame() {}
    // What runs as soon as the frame is over (those modules taking in what the frame sent them).
    virtual void AfterFrame() {}
};

// Records the life-cycle steps it receives into a shared journal.
class Recorder : public Component {
  public:
    Recorder(std::vector<std::string>& journal, std::string name = "r")
        : _journal(journal), _name(std::move(name)) {}
    void Note(const std::string& what) { _journal.push_back(_name + ":" + what); }

  protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

  private:
    std::vector<std::string>& _journal;
    std::string _name;
};

}  // namespace Brellix::Testing
