#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "link/Config.h"
#include "platform/engine/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "screens/AppScreens.h"
#include "screens/SignInScreen.h"
#include "support/Pumping.h"
#include "support/ScriptedWebService.h"

namespace Brellix::Testing {

// The program's screens in a temporary home, with a scripted account service on the test's clock.
class SignInScreenTest : public EngineTest {
  protected:
    TempHome home;
    ScriptedWebService server{clock};

    void SetUp() override {
        engine.Provide<WebTransport>(server);
        Input::Reset();
        engine.SetInputHook([] { Input::BeginFrame(); });
        AppScreens::RegisterAll(engine.Screens());
        Config::Current().appUrl = server.Url();
    }
    void TearDown() override {
        engine.Shutdown();
        Config::Reset();
        Input::Reset();
    }

    void Open(const std::string& screen) {
        engine.Screens().Load(screen);
        Step();
        Step();  // the screen's Start
    }
    Object& Find(const std::string& path) {
        Object* canvas = scene().FindRoot("Canvas");
        Object* found = canvas ? canvas->Find(path) : nullptr;
        if (!found)
            throw std::runtime_error("no object " + path);
        return *found;
    }
    template <class T>
    T& Widget(const std::string& path) {
        T* widget = Find(path).GetComponent<T>();
        if (!widget)
            throw std::runtime_error("no widget on " + path);
        return *widget;
    }
    // A press on a button, as the pointer would give it.
    void Press(const std::string& path) {
        Widget<Button>(path).OnPointerClick();
        Step();
    }
    // Runs frames until `done` holds, within a budget of frames.
    bool StepUntil(const std::function<bool()>& done) {
        return PumpUntil([&] { Step(); }, done);
    }
    std::string Outcome() { return Widget<Text>("Resultado").text; }
    bool Shown(const std::string& path) { return Find(path).ActiveInHierarchy(); }
};

}  // namespace Brellix::Testing
