#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/SdlKeyboard.h"
#include "platform/engine/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/AppScreens.h"

namespace Brellix {
namespace {

const std::string kSoundRule =
    "No se reproducirá el sonido con un tiempo entre envios inferior a 2 (dos)";

// The colour of one captured pixel.
std::array<int, 3> Rgb(const Testing::Png& png, int x, int y) {
    const unsigned char* p = png.At(x, y);
    return {p[0], p[1], p[2]};
}

// The colour drill in a real headless window at the reference size (window pixels are reference
// pixels), driven by SDL events and the manual clock.
class DrillWindowTest : public Testing::EngineTest {
  protected:
    std::unique_ptr<Desktop> desktop;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("brellix-drill-window-" + std::to_string(::getpid()));

    void SetUp() override {
        Input::Reset();
        desktop = Testing::OpenHeadlessWindow(engine);
        ASSERT_TRUE(desktop);
        std::filesystem::create_directories(folder);
        AppScreens::RegisterAll(engine.Screens());
        engine.Screens().Load("Colores");
        StepFrames(3);
    }
    void TearDown() override {
        engine.Shutdown();
        desktop.reset();
        Input::Reset();
        std::filesystem::remove_all(folder);
    }
    Object& Find(const std::string& path) {
        Object* found = scene().FindRoot("Canvas")->Find(path);
        if (!found)
            throw std::runtime_error("no object " + path);
        return *found;
    }
    void Click(Vector2 at) {
        SdlEvents::PushClick(at);
        StepFrames(3);
    }
    void Key(SDL_Keycode key, SDL_Scancode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            Testing::PushKeyEvent(type, key, code);
            Step();
        }
    }
    void Type(const char* utf8) {
        Testing::PushText(utf8);
        StepFrames(2);
    }
    // Replaces the between-time through the keyboard (the field holds one character).
    void TypeBetweenTime(const char* digits) {
        Click({200, 540});
        Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        Type(digits);
    }

    Testing::Png Capture(const std::string& name) {
        auto path = folder / name;
        desktop->capture().Request(path);
        Step();
        return Testing::ReadPng(path);
    }
};

TEST_F(DrillWindowTest, TypedSettingsAreCheckedThenAPointerStartsCardsThatChangeOnScreen) {
    auto& start = *Find("Ajustes/Comenzar").GetComponent<Button>();
    auto& errors = *Find("Ajustes/Errores").GetComponent<Text>();
    ASSERT_TRUE(start.IsInteractable());

    // One second with sound on, ended by Enter: the rule's message and a red outline.
    TypeBetweenTime("1");
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    StepFrames(2);
    EXPECT_EQ(errors.text, kSoundRule);
    EXPECT_FALSE(start.IsInteractable());
    auto form = Capture("form.png");
    ASSERT_EQ(form.width, 720);
    ASSERT_EQ(form.height, 1280);
    EXPECT_EQ(Rgb(form, 57, 540), (std::array<int, 3>{255, 0, 0}))
        << "the red outline left of the field";

    // Two seconds, ended by leaving the field: a press on empty space beside it.
    TypeBetweenTime("2");
    Click({660, 540});
    EXPECT_EQ(errors.text, "");
    EXPECT_TRUE(start.IsInteractable());

    Click({360, 1025});  // "Comenzar"
    ASSERT_TRUE(Find("Cartas").ActiveInHierarchy());
    auto first = Capture("card1.png");
    StepFrames(120);  // the two seconds between cards
    auto second = Capture("card2.png");
    ASSERT_FALSE(first.rgba.empty());
    ASSERT_FALSE(second.rgba.empty());
    // High on the card, clear of its name and its rounded corners: the card's own colour.
    EXPECT_NE(Rgb(first, 360, 120), Rgb(second, 360, 120));
}

}  // namespace
}  // namespace Brellix
