#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/SdlKeyboard.h"
#include "platform/engine/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/AppScreens.h"
#include "singleplayer/FormSinglePlayerModeColors.h"
#include "singleplayer/SinglePlayerModeColors.h"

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
        FormSinglePlayerMode::ForgetAll();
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
    // Empties the field at `at` with the keyboard and types `text` (without ending the edit).
    void Retype(Vector2 at, const char* text) {
        Click(at);
        for (int i = 0; i < 16; ++i)
            Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        Type(text);
    }
    std::string FieldText(const std::string& path) {
        return Find(path).GetComponent<InputField>()->text;
    }
    bool Red(const std::string& path) {
        Outline* outline = Find(path).GetComponent<Outline>();
        return outline && outline->enabled() && outline->effectColor == Color{1, 0, 0, 1};
    }
    static constexpr Vector2 MinutesAt{200, 350};
    static constexpr Vector2 BetweenAt{200, 540};
    static constexpr Vector2 StartAt{360, 1025};
    static constexpr Vector2 VoiceAt{360, 730};

    // BRELLIX_KEEP_CAPTURES=FOLDER keeps the picture as `keptAs` there (the README's come from
    // there).
    Testing::Png Capture(const std::string& name, const char* keptAs = nullptr) {
        auto path = folder / name;
        desktop->capture().Request(path);
        Step();
        if (const char* keep = std::getenv("BRELLIX_KEEP_CAPTURES"); keep && keptAs) {
            std::error_code error;
            std::filesystem::copy_file(path, std::filesystem::path(keep) / keptAs,
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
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
    auto form = Capture("form.png", "single-player-colour-form-error.png");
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

// Six seconds typed and "Comenzar" pressed while the field still has the keyboard: the run lasts
// the six seconds typed, never the field's value from before (which would end it at once).
TEST_F(DrillWindowTest, ARunTypedThenStartedLastsWhatWasTyped) {
    engine.Screens().Load("Colores en conflicto");
    StepFrames(3);
    Retype(MinutesAt, "0");
    Retype({520, 350}, "6");  // the seconds, left without Return
    Click(StartAt);
    ASSERT_TRUE(Find("Cartas").ActiveInHierarchy());
    EXPECT_FALSE(Find("Fin").ActiveInHierarchy()) << "no «Fin» right after «Comenzar»";
    StepFrames(5 * 60);
    EXPECT_FALSE(Find("Fin").ActiveInHierarchy()) << "nor before the six seconds";
    StepFrames(70);
    EXPECT_TRUE(Find("Fin").ActiveInHierarchy()) << "at the six seconds";
}

// A strobe is refused, and every wrong text is named for what it is: a fraction is not silently
// made a whole number, a long number is too long rather than "not a number". A red outline goes
// as soon as its field is right, before the edit ends.
TEST_F(DrillWindowTest, EachWrongTextIsNamedAndTheRedGoesAsSoonAsItIsRight) {
    auto& start = *Find("Ajustes/Comenzar").GetComponent<Button>();
    auto& errors = *Find("Ajustes/Errores").GetComponent<Text>();
    struct Case {
        Vector2 field;
        const char* typed;
        std::string message;
    };
    const Case cases[] = {
        {BetweenAt, "0", std::string(FormSinglePlayerMode::AtLeastOneSecondText)},
        {BetweenAt, "1.5",
         "Los segundos del tiempo entre envios tienen que ser un número entero, sin decimales"},
        {BetweenAt, "2,5",
         "Los segundos del tiempo entre envios tienen que ser un número entero, sin decimales"},
        {MinutesAt, "99999999999", "Los minutos de la duración son un número demasiado largo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Retype(c.field, c.typed);
        Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
        StepFrames(2);
        EXPECT_EQ(errors.text, c.message);
        EXPECT_FALSE(start.IsInteractable());
        EXPECT_EQ(FieldText(c.field.y == MinutesAt.y ? "Ajustes/Minutos" : "Ajustes/Entre cartas"),
                  c.typed)
            << "kept as typed";
        // Put right again, before Return: the red goes at once.
        Retype(c.field, c.field.y == MinutesAt.y ? "1" : "2");
        EXPECT_FALSE(Red(c.field.y == MinutesAt.y ? "Ajustes/Minutos" : "Ajustes/Entre cartas"));
        EXPECT_EQ(errors.text, "");
        EXPECT_TRUE(start.IsInteractable());
        Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
        StepFrames(2);
    }
}

TEST_F(DrillWindowTest, TypedValuesAreRememberedUntilTheProgramCloses) {
    Retype(MinutesAt, "3");
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    TypeBetweenTime("4");
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Click(VoiceAt);
    StepFrames(2);
    ASSERT_TRUE(Find("Ajustes/Voz distinta").GetComponent<Toggle>()->isOn());

    engine.Screens().Load(AppScreens::StartScreenName);
    StepFrames(3);
    engine.Screens().Load("Colores");
    StepFrames(3);
    EXPECT_EQ(FieldText("Ajustes/Minutos"), "3");
    EXPECT_EQ(FieldText("Ajustes/Entre cartas"), "4");
    EXPECT_TRUE(Find("Ajustes/Voz distinta").GetComponent<Toggle>()->isOn());
    EXPECT_EQ(Find("Ajustes/Voz").GetComponent<Text>()->text,
              FormSinglePlayerModeColors::DifferentVoiceText);

    Click(StartAt);
    ASSERT_TRUE(Find("Cartas").ActiveInHierarchy());
    auto* mode = Find("Cartas").GetComponent<SinglePlayerModeColors>();
    EXPECT_EQ(mode->configuration().minutes, 3);
    EXPECT_EQ(mode->configuration().betweenTime, 4);
    EXPECT_TRUE(mode->configuration().differentVoice);
}

// Lower case, as the clips are named.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(DrillWindowTest, TheVoiceNamesTheCardsColourUnlessADifferentVoiceIsChosen) {
    auto& line = *Find("Ajustes/Voz").GetComponent<Text>();
    EXPECT_EQ(line.text, FormSinglePlayerModeColors::CardVoiceText) << "the form says which";
    auto* mode = Find("Cartas").GetComponent<SinglePlayerModeColors>();
    for (const auto& card : mode->cards)
        EXPECT_TRUE(card.voice) << card.name << ": every colour has its clip";
    auto* audio = Find("Cartas").GetComponent<AudioSource>();
    auto* name = Find("Cartas/Carta/Text").GetComponent<Text>();

    // Heard with each card: how many of `cards` cards had a clip naming another colour.
    auto otherColours = [&](int cards) {
        int other = 0;
        for (int i = 0; i < cards; ++i) {
            Click({360, 400});  // a tap on the card brings the next one, and its clip
            EXPECT_TRUE(audio->clip);
            if (audio->clip && audio->clip->name() != Lower(name->text))
                ++other;
        }
        return other;
    };
    Click(StartAt);
    ASSERT_TRUE(Find("Cartas").ActiveInHierarchy());
    EXPECT_EQ(otherColours(12), 0);

    Click(RectTransform::Of(Find("Cartas/Volver")).WorldRect().center());  // to the settings
    ASSERT_TRUE(Find("Ajustes").ActiveInHierarchy());
    Click(VoiceAt);
    EXPECT_EQ(line.text, FormSinglePlayerModeColors::DifferentVoiceText);
    Click(StartAt);
    ASSERT_TRUE(Find("Cartas").ActiveInHierarchy());
    EXPECT_GT(otherColours(12), 0) << "drawn apart from the card";
}

}  // namespace
}  // namespace Brellix
