#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/desktop/Desktop.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/SilentWav.h"
#include "platform/ui/UiFactory.h"

namespace Brellix {
namespace {

// A headless window at the reference size, so window pixels are reference pixels.
class DesktopTest : public ::testing::Test {
  protected:
    ManualClock clock;
    Engine engine{clock};
    std::unique_ptr<Desktop> desktop;
    Object* canvas = nullptr;

    void SetUp() override {
        Input::Reset();
        Desktop::Options options;
        options.window.headless = true;
        options.window.width = 720;
        options.window.height = 1280;
        options.silentAudio = true;
        desktop = Desktop::Open(engine, options);
        ASSERT_TRUE(desktop);
        canvas = &engine.GetScene().Add(UiFactory::MakeCanvas("canvas"));
    }
    void TearDown() override {
        engine.Shutdown();
        desktop.reset();
        Input::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1.0 / 60);
            engine.RunFrame();
        }
    }
    static void PushText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    // Down in one frame, up in the next: ImGui 1.86 reads keys as held state once a frame.
    void PressKey(SDL_Keycode key, SDL_Scancode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = code;
            SDL_PushEvent(&e);
            Frames(1);
        }
    }
};

TEST_F(DesktopTest, TypingIntoAFieldEndsTheEditWithTheTypedText) {
    auto& field = UiFactory::MakeInputField(*canvas, "count", {100, 300, 500, 100}, "5",
                                            InputField::ContentType::IntegerNumber);
    std::vector<std::string> ended;
    field.onEndEdit.AddListener(*canvas, [&](const std::string& t) { ended.push_back(t); });
    Frames(2);

    SdlEvents::PushClick({350, 350});
    Frames(2);
    EXPECT_TRUE(field.isFocused());
    PressKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    PushText("1a2");  // the letter is not a digit: the field refuses it
    Frames(2);
    PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Frames(3);
    EXPECT_EQ(ended, (std::vector<std::string>{"12"}));
    EXPECT_EQ(field.text, "12");
    EXPECT_FALSE(field.isFocused());
}

TEST_F(DesktopTest, PasswordFieldTakesAnyTextAndEscapeIsTheBackKeyWhenNoFieldIsActive) {
    auto& field = UiFactory::MakeInputField(*canvas, "pass", {100, 300, 500, 100}, "",
                                            InputField::ContentType::Password);
    std::string ended;
    field.onEndEdit.AddListener(*canvas, [&](const std::string& t) { ended = t; });
    Frames(1);
    SdlEvents::PushClick({350, 350});
    Frames(2);
    PushText("contraseña");
    PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Frames(3);
    EXPECT_EQ(ended, "contraseña");

    EXPECT_FALSE(field.isFocused());
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&escape);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(DesktopTest, CaptureWritesTheNextCompleteFrame) {
    UiFactory::Panel(*canvas, "red", {0, 0, 360, 1280}, Color::Red());
    auto path = std::filesystem::temp_directory_path() /
                ("brellix-capture-" + std::to_string(::getpid()) + ".png");
    Frames(1);
    desktop->capture().Request(path);
    EXPECT_TRUE(desktop->capture().HasPending());
    Frames(1);
    EXPECT_FALSE(desktop->capture().HasPending());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
    std::filesystem::remove(path);
}

// A pushed click runs its listener in the frame it arrives in, in the input step: before the
// frame's updates, and never while drawing.
TEST_F(DesktopTest, AClickRunsInTheInputStepOfTheFrameItArrivesIn) {
    struct Journal : Component {
        std::vector<std::string>* steps = nullptr;
        void Update() override { steps->push_back("update"); }
    };
    std::vector<std::string> steps;
    canvas->AddComponent<Journal>().steps = &steps;
    auto& button = UiFactory::MakeButton(*canvas, "ok", {100, 300, 500, 100}, "Aceptar");
    button.onClick.AddListener(*canvas, [&] { steps.push_back("click"); });
    Frames(2);

    steps.clear();
    SdlEvents::PushClick({350, 350});
    Frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"click", "update"}));
    Frames(2);
    EXPECT_EQ(steps, (std::vector<std::string>{"click", "update", "update", "update"}));
}

// A big black bold "I" on white, centred, captured; across its stem (the middle row) a sharp
// picture goes from paper to ink in a pixel or two at each edge, where a small glyph scaled up
// fades over many.
TEST_F(DesktopTest, BigTextHasSharpEdges) {
    UiFactory::Panel(*canvas, "paper", {0, 0, 720, 1280}, Color::White());
    auto& letter = UiFactory::Label(*canvas, "letter", {0, 0, 720, 1280}, "I", 100);
    letter.bold = true;
    letter.color = Color::Black();
    auto path = std::filesystem::temp_directory_path() /
                ("brellix-letter-" + std::to_string(::getpid()) + ".png");
    for (float size : {100.0f, 250.0f, 300.0f, 560.0f}) {
        SCOPED_TRACE(size);
        letter.fontSize = size;
        Frames(1);
        desktop->capture().Request(path);
        Frames(1);
        int w = 0, h = 0, channels = 0;
        unsigned char* rgba = stbi_load(path.c_str(), &w, &h, &channels, 4);
        ASSERT_TRUE(rgba);
        int ink = 0, greys = 0;
        for (int x = 0; x < w; ++x) {
            int v = rgba[(h / 2 * w + x) * 4];
            ink += v < 32;
            greys += v >= 32 && v < 224;
        }
        stbi_image_free(rgba);
        EXPECT_GT(ink, size / 10) << "the stem is drawn";
        EXPECT_LE(greys, 4);
    }
    std::filesystem::remove(path);
}

TEST_F(DesktopTest, ClipsPlayOnTheDummyDriverForTheirLength) {
    auto& source = canvas->AddComponent<AudioSource>();
    source.clip = AudioClip::FromBytes(Testing::SilentWav(0.3f, 22050), "bip");
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // The mixer plays in real time; wait for the end, bounded.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (source.isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
}  // namespace Brellix
