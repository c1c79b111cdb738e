#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/desktop/SdlKeyboard.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/AppScreens.h"

namespace Brellix {
namespace {

const std::string kSoundRule =
    "No se reproducirá el sonido con un tiempo entre envios inferior a 2 (dos)";

struct Pixel {
    int r, g, b;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// The colour drill in a real headless window at the reference size (window pixels are reference
// pixels), driven by SDL events and the manual clock.
class DrillWindowTest : public ::testing::Test {
  protected:
    ManualClock clock;
    Engine engine{clock};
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
        Frames(3);
    }
    void TearDown() override {
        engine.Shutdown();
        desktop.reset();
        Input::Reset();
        std::filesystem::remove_all(folder);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1.0 / 60);
            engine.RunFrame();
        }
    }
    Object& Find(const std::string& path) {
        Object* found = engine.GetScene().FindRoot("Canvas")->Find(path);
        if (!found)
            throw std::runtime_error("no object " + path);
        return *found;
    }
    void Click(Vector2 at) {
        SdlEvents::PushClick(at);
        Frames(3);
    }
    void Key(SDL_Keycode key, SDL_Scancode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            Testing::PushKeyEvent(type, key, code);
            Frames(1);
        }
    }
    void Type(const char* utf8) {
        Testing::PushText(utf8);
        Frames(2);
    }
    // Replaces the between-time through the keyboard (the field holds one character).
    void TypeBetweenTime(const char* digits) {
        Click({200, 540});
        Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        Type(digits);
    }

    std::vector<unsigned char> Capture(const std::string& name, int& width, int& height) {
        auto path = folder / name;
        desktop->capture().Request(path);
        Frames(1);
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        std::vector<unsigned char> rgb;
        if (data) {
            rgb.assign(data, data + static_cast<std::size_t>(width) * height * 3);
            stbi_image_free(data);
        }
        return rgb;
    }
    Pixel At(const std::vector<unsigned char>& rgb, int width, int x, int y) {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

TEST_F(DrillWindowTest, TypedSettingsAreCheckedThenAPointerStartsCardsThatChangeOnScreen) {
    auto& start = *Find("Ajustes/Comenzar").GetComponent<Button>();
    auto& errors = *Find("Ajustes/Errores").GetComponent<Text>();
    ASSERT_TRUE(start.IsInteractable());

    // One second with sound on, ended by Enter: the rule's message and a red outline.
    TypeBetweenTime("1");
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Frames(2);
    EXPECT_EQ(errors.text, kSoundRule);
    EXPECT_FALSE(start.IsInteractable());
    int w = 0, h = 0;
    auto form = Capture("form.png", w, h);
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 1280);
    EXPECT_EQ(At(form, w, 57, 540), (Pixel{255, 0, 0})) << "the red outline left of the field";

    // Two seconds, ended by leaving the field: a press on empty space beside it.
    TypeBetweenTime("2");
    Click({660, 540});
    EXPECT_EQ(errors.text, "");
    EXPECT_TRUE(start.IsInteractable());

    Click({360, 1025});  // "Comenzar"
    ASSERT_TRUE(Find("Cartas").ActiveInHierarchy());
    auto first = Capture("card1.png", w, h);
    Frames(120);  // the two seconds between cards
    auto second = Capture("card2.png", w, h);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // High on the card, clear of its name and its rounded corners: the card's own colour.
    EXPECT_NE(At(first, w, 360, 120), At(second, w, 360, 120));
}

}  // namespace
}  // namespace Brellix
