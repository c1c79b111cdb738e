#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentWav.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/SdlKeyboard.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Presentation.h"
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
        desktop = Testing::OpenHeadlessWindow(engine);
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
    // A number field holding `text`, clicked so it has the keyboard; each ended edit is added to
    // `ended`.
    InputField& FocusedNumberField(const char* text, std::vector<std::string>& ended) {
        auto& field = UiFactory::MakeInputField(*canvas, "count", {100, 300, 500, 100}, text,
                                                InputField::ContentType::IntegerNumber);
        field.onEndEdit.AddListener(*canvas, [&](const std::string& t) { ended.push_back(t); });
        Frames(2);
        SdlEvents::PushClick({350, 350});
        Frames(2);
        EXPECT_TRUE(field.isFocused());
        return field;
    }
    // Down in one frame, up in the next: ImGui 1.86 reads keys as held state once a frame.
    void PressKey(SDL_Keycode key, SDL_Scancode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            Testing::PushKeyEvent(type, key, code);
            Frames(1);
        }
    }
};

// An idle screen is not redrawn: a frame whose picture is already on the screen presents
// nothing, a change is on the screen in the frame it happens, and a slow refresh remains.
TEST_F(DesktopTest, OnlyAFrameThatChangesThePictureIsPresentedBesidesAOnceASecondRefresh) {
    auto& label = UiFactory::Label(*canvas, "label", {100, 300, 500, 100}, "uno", 40);
    Frames(2);
    std::uint64_t before = Presentation::Count();
    Frames(30);  // half a second of nothing happening
    EXPECT_EQ(Presentation::Count(), before);
    EXPECT_FALSE(desktop->presentedLastFrame());

    label.text = "dos";
    Frames(1);
    EXPECT_EQ(Presentation::Count(), before + 1) << "the change is shown at once";
    EXPECT_TRUE(desktop->presentedLastFrame());
    Frames(10);
    EXPECT_EQ(Presentation::Count(), before + 1);

    label.color = Color{1, 0, 0, 1};
    Frames(1);
    EXPECT_EQ(Presentation::Count(), before + 2) << "a colour alone is a change too";

    Presentation::Request();
    Frames(1);
    EXPECT_EQ(Presentation::Count(), before + 3) << "asked for: presented unchanged";
    Frames(1);
    EXPECT_EQ(Presentation::Count(), before + 3) << "once";
    before += 1;

    Frames(61);  // past a second without a change
    EXPECT_EQ(Presentation::Count(), before + 3) << "the idle refresh";

    // A capture is always drawn, and holds the picture.
    auto path = std::filesystem::temp_directory_path() /
                ("brellix-idle-" + std::to_string(::getpid()) + ".png");
    desktop->capture().Request(path);
    Frames(1);
    EXPECT_EQ(Presentation::Count(), before + 4);
    Testing::Png png = Testing::ReadPng(path);
    EXPECT_EQ(png.width, 720);
    std::filesystem::remove(path);
}

TEST_F(DesktopTest, TypingIntoAFieldEndsTheEditWithTheTypedText) {
    std::vector<std::string> ended;
    InputField& field = FocusedNumberField("5", ended);
    PressKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Testing::PushText("1a2");  // the letter is not a digit: the field refuses it
    Frames(2);
    PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Frames(3);
    EXPECT_EQ(ended, (std::vector<std::string>{"12"}));
    EXPECT_EQ(field.text, "12");
    EXPECT_FALSE(field.isFocused());
}

// Keys that arrive all at once, each down and up before the next frame (a quick tap, a fast
// typist, a slow frame), still act one by one: none is lost.
TEST_F(DesktopTest, KeysTappedWithinOneFrameAreEachTaken) {
    std::vector<std::string> ended;
    InputField& field = FocusedNumberField("45", ended);

    for (int i = 0; i < 2; ++i)
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
            Testing::PushKeyEvent(type, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Testing::PushText("7");
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
        Testing::PushKeyEvent(type, SDLK_RETURN, SDL_SCANCODE_RETURN);
    Frames(8);
    EXPECT_EQ(ended, (std::vector<std::string>{"7"}));
    EXPECT_FALSE(field.isFocused());
}

// Texts longer than any first guess at the field's storage, in several characters' bytes, grow
// and shrink with the edit: nothing is cut, nothing of an earlier, longer text is left behind.
TEST_F(DesktopTest, LongTextsGrowAndShrinkWhileEditing) {
    const std::string accented = "Descripción del ejercicio, señal á é í ó ú ü ñ";
    const std::string longStart = std::string(300, 'a') + "ñ";
    struct Case {
        std::string name;
        std::string initial;
        int backspaces;                  // at the end of the text, before typing
        std::vector<std::string> typed;  // one text event each, at most 31 bytes
        std::string ended;
    };
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < accented.size();) {
        std::size_t n = std::min<std::size_t>(20, accented.size() - i);
        while (i + n < accented.size() &&
               (static_cast<unsigned char>(accented[i + n]) & 0xC0) == 0x80)
            ++n;  // a piece ends between characters
        pieces.push_back(accented.substr(i, n));
        i += n;
    }
    std::vector<std::string> many = pieces;
    for (int i = 0; i < 5; ++i)
        many.insert(many.end(), pieces.begin(), pieces.end());
    std::string manyText;
    for (auto& piece : many)
        manyText += piece;
    for (const Case& c : {
             Case{"typed past any reserve", "", 0, many, manyText},
             Case{"long text cut short", longStart, 151, {}, std::string(150, 'a')},
             Case{"long text replaced by a short one", longStart, 301, {"1"}, "1"},
             Case{"long text grown longer", longStart, 1, many, std::string(300, 'a') + manyText},
         }) {
        SCOPED_TRACE(c.name);
        auto& field = UiFactory::MakeInputField(*canvas, "texto", {100, 300, 500, 100}, c.initial,
                                                InputField::ContentType::Standard);
        std::vector<std::string> ended;
        field.onEndEdit.AddListener(*canvas, [&](const std::string& t) { ended.push_back(t); });
        Frames(2);
        SdlEvents::PushClick({350, 350});
        Frames(2);
        ASSERT_TRUE(field.isFocused());
        PressKey(SDLK_END, SDL_SCANCODE_END);
        for (int i = 0; i < c.backspaces; ++i)
            PressKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        for (auto& piece : c.typed) {
            Testing::PushText(piece.c_str());
            Frames(1);
        }
        PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
        Frames(3);
        EXPECT_EQ(ended, std::vector<std::string>{c.ended});
        EXPECT_EQ(field.text, c.ended);
        field.GetObject().Destroy();
        Frames(1);
    }
}

TEST_F(DesktopTest, PasswordFieldTakesAnyTextAndEscapeIsTheBackKeyWhenNoFieldIsActive) {
    auto& field = UiFactory::MakeInputField(*canvas, "pass", {100, 300, 500, 100}, "",
                                            InputField::ContentType::Password);
    std::string ended;
    field.onEndEdit.AddListener(*canvas, [&](const std::string& t) { ended = t; });
    Frames(1);
    SdlEvents::PushClick({350, 350});
    Frames(2);
    Testing::PushText("contraseña");
    PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Frames(3);
    EXPECT_EQ(ended, "contraseña");

    EXPECT_FALSE(field.isFocused());
    Testing::PushKeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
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
    const Testing::Png png = Testing::ReadPng(path);
    std::filesystem::remove(path);
    ASSERT_EQ(png.width, 720);
    ASSERT_EQ(png.height, 1280);
    EXPECT_TRUE(png.Is(180, 640, Color::Red())) << "the red half is in the picture";
    EXPECT_FALSE(png.Is(540, 640, Color::Red())) << "and only that half";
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
        const Testing::Png png = Testing::ReadPng(path);
        ASSERT_FALSE(png.rgba.empty());
        int ink = 0, greys = 0;
        for (int x = 0; x < png.width; ++x) {
            int v = png.At(x, png.height / 2)[0];
            ink += v < 32;
            greys += v >= 32 && v < 224;
        }
        EXPECT_GT(ink, size / 10) << "the stem is drawn";
        EXPECT_LE(greys, 4);
    }
    std::filesystem::remove(path);
}

TEST_F(DesktopTest, ClipsPlayOnTheDummyDriverForTheirLength) {
    auto& source = canvas->AddComponent<AudioSource>();
    source.clip = AudioClip::FromBytes(Testing::SilentWav(0.3f, 22050), "bip");
    const auto started = std::chrono::steady_clock::now();
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // The mixer plays in real time; wait for the end, bounded.
    const auto deadline = started + std::chrono::seconds(3);
    while (source.isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::chrono::duration<double> played = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(source.isPlaying());
    // A lower bound only: a busy machine can make the end late, never early.
    EXPECT_GE(played.count(), 0.2) << "a 0.3 s clip plays most of its length";
}

}  // namespace
}  // namespace Brellix
