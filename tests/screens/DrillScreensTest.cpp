#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/audio/RecordingAudioPlayer.h"
#include "platform/engine/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTree.h"
#include "screens/AppLook.h"
#include "screens/AppScreens.h"
#include "screens/DrillChoiceScreen.h"
#include "screens/DrillDecks.h"
#include "screens/DrillScreen.h"
#include "singleplayer/Form.h"
#include "singleplayer/FormSinglePlayerMode.h"

namespace Brellix::Testing {
namespace {

constexpr double kFrame = 1.0 / 60;
const std::string kSoundRule =
    "No se reproducirá el sonido con un tiempo entre envios inferior a 2 (dos)";

// The application's screens on an engine driven frame by frame, with the back key and taps
// delivered as the desktop would deliver them.
class DrillScreensTest : public EngineTest {
  protected:
    void SetUp() override {
        Input::Reset();
        FormSinglePlayerMode::ForgetAll();  // each test is a fresh run of the program
        engine.SetInputHook([] { Input::BeginFrame(); });
        AppScreens::RegisterAll(engine.Screens());
    }
    void TearDown() override { Input::Reset(); }

    void Open(const std::string& screen) {
        ASSERT_TRUE(engine.Screens().Load(screen)) << screen;
        Step();
        Step();  // the new screen's first frame: its Start steps run
    }
    std::string Current() { return std::string(engine.Screens().CurrentName()); }

    // A missing object or component fails the test (GoogleTest reports the exception).
    Object& Find(const std::string& path) {
        Object* canvas = scene().FindRoot("Canvas");
        Object* found = canvas ? canvas->Find(path) : nullptr;
        if (!found)
            throw std::runtime_error("no object " + path + " on " + Current());
        return *found;
    }
    bool Shown(const std::string& path) { return Find(path).ActiveInHierarchy(); }
    template <class T>
    T& Get(const std::string& path) {
        T* component = Find(path).GetComponent<T>();
        if (!component)
            throw std::runtime_error("no such component on " + path);
        return *component;
    }

    // A tap on a button; it runs in the next frame's input step, as clicks do.
    void Tap(const std::string& path) {
        Button& button = Get<Button>(path);
        engine.Post([&button] { button.OnPointerClick(); });
        Step();
        Step();  // a screen load asked for by the tap is carried out at the end of the frame
    }
    void PressBack() {
        Input::KeyPressed(KeyCode::Escape);
        Step();
        Input::KeyReleased(KeyCode::Escape);
        Step();
    }
    void Run(double seconds, const std::function<void()>& eachFrame = {}) {
        const double until = clock.Now() + seconds - 1e-9;
        while (clock.Now() < until) {
            Step(kFrame);
            if (eachFrame)
                eachFrame();
        }
    }

    // What the card shows right now, whatever the drill.
    std::string Card() {
        Object& card = Find("Cartas/Carta");
        if (Object* text = card.Find("Texto"))
            return text->GetComponent<Text>()->text;
        if (Object* picture = card.Find("Imagen")) {
            auto& sprite = picture->GetComponent<Image>()->sprite;
            return sprite ? sprite->name() : "";
        }
        const Color c = card.GetComponent<Image>()->color;
        return card.Find("Text")->GetComponent<Text>()->text + " on " + std::to_string(c.r) + "," +
               std::to_string(c.g) + "," + std::to_string(c.b);
    }
};

TEST_F(DrillScreensTest, FromTheStartScreenToACardAndBackOneStepAtATime) {
    Open(AppScreens::StartScreenName);
    Tap("Un jugador");
    ASSERT_EQ(Current(), "Un jugador");
    Tap("Letras");
    ASSERT_EQ(Current(), "Letras");
    EXPECT_TRUE(Shown("Ajustes"));
    EXPECT_FALSE(Shown("Cartas"));
    EXPECT_FALSE(Shown("Fin"));

    Tap("Ajustes/Comenzar");
    EXPECT_FALSE(Shown("Ajustes"));
    EXPECT_TRUE(Shown("Cartas"));
    const std::string first = Card();
    EXPECT_EQ(first.size(), first == "Ñ" ? 2u : 1u) << first;

    PressBack();
    EXPECT_EQ(Current(), "Letras") << "back from the cards stays on the drill";
    EXPECT_TRUE(Shown("Ajustes"));
    EXPECT_FALSE(Shown("Cartas"));
    const std::string left = Card();
    Run(10);
    EXPECT_EQ(Card(), left) << "the run stopped when the cards were left";

    PressBack();
    EXPECT_EQ(Current(), "Un jugador");
    PressBack();
    EXPECT_EQ(Current(), AppScreens::StartScreenName);
}

TEST_F(DrillScreensTest, TheVisibleBackButtonsTakeTheSameSteps) {
    Open("Números");
    Tap("Ajustes/Comenzar");
    Tap("Cartas/Volver");
    EXPECT_TRUE(Shown("Ajustes"));
    Tap("Ajustes/Volver");
    EXPECT_EQ(Current(), "Un jugador");
    Tap("Volver");
    EXPECT_EQ(Current(), AppScreens::StartScreenName);
}

struct DrillCase {
    const char* screen;
    std::set<std::string> possible;  // empty: not listed here
    friend void PrintTo(const DrillCase& c, std::ostream* os) { *os << c.screen; }
};

class EveryDrill : public DrillScreensTest, public ::testing::WithParamInterface<DrillCase> {};

TEST_P(EveryDrill, RunsFromItsInitialSettingsToFinThenRepeatsAndGoesBack) {
    Open(GetParam().screen);
    Form* form = Form::main().Get();
    ASSERT_NE(form, nullptr) << "the settings panel carries the current form";
    form->ValidarTodo();
    EXPECT_EQ(form->errores(), std::vector<std::string>{}) << "the initial texts pass";
    EXPECT_TRUE(Get<Button>("Ajustes/Comenzar").IsInteractable());

    Tap("Ajustes/Comenzar");
    std::set<std::string> seen{Card()};
    Run(59, [&] { seen.insert(Card()); });
    EXPECT_FALSE(Shown("Fin"));
    Run(2);
    EXPECT_TRUE(Shown("Fin")) << "after the initial minute";
    EXPECT_TRUE(Shown("Cartas")) << "the last card stays under the end panel";
    EXPECT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.count(""), 0u) << "a card is never blank";
    if (!GetParam().possible.empty()) {
        for (const std::string& card : seen)
            EXPECT_EQ(GetParam().possible.count(card), 1u) << card;
    }

    const std::string last = Card();
    Run(5);
    EXPECT_EQ(Card(), last) << "nothing changes after the end";
    Tap("Fin/Cuadro/Repetir");
    EXPECT_FALSE(Shown("Fin"));
    std::set<std::string> again{Card()};
    Run(10, [&] { again.insert(Card()); });
    EXPECT_GE(again.size(), 2u) << "a fresh run deals again";
    Run(55);
    EXPECT_TRUE(Shown("Fin"));

    Tap("Fin/Cuadro/Volver");
    EXPECT_TRUE(Shown("Ajustes"));
    EXPECT_FALSE(Shown("Cartas"));
    EXPECT_FALSE(Shown("Fin"));
}

std::set<std::string> Letters() {
    std::set<std::string> names;
    for (const auto& card : DrillDecks::Letters())
        names.insert(card.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Drills, EveryDrill,
                         ::testing::Values(DrillCase{"Letras", Letters()},
                                           DrillCase{"Números",
                                                     {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
                                           DrillCase{"Imágenes", {}}, DrillCase{"Colores", {}},
                                           DrillCase{"Colores en conflicto", {}}),
                         [](const auto& info) { return std::to_string(info.index); });

// Every back button of a drill, on the choice, the settings and the cards, sits in the top left
// corner, where the other screens have theirs; only the end panel's question offers one of its
// own among its answers.
TEST_F(DrillScreensTest, EveryBackButtonSitsTopLeft) {
    std::vector<std::string> screens = {DrillChoiceScreen::Name};
    for (const DrillChoiceScreen::Drill& drill : DrillChoiceScreen::Drills())
        screens.push_back(drill.screen);
    for (const std::string& screen : screens) {
        SCOPED_TRACE(screen);
        Open(screen);
        int found = 0;
        std::function<void(Object&)> walk = [&](Object& object) {
            if (object.name() == DrillScreen::EndPanelName)
                return;
            if (object.name() == "Volver" && object.GetComponent<Button>()) {
                ++found;
                const Rect at = RectTransform::Of(object).WorldRect();
                EXPECT_EQ(at.min(), AppLook::BackRect.min()) << object.Parent()->name();
                EXPECT_EQ(at.max(), AppLook::BackRect.max()) << object.Parent()->name();
            }
            for (const auto& child : object.Children())
                walk(*child);
        };
        walk(*scene().FindRoot("Canvas"));
        EXPECT_GE(found, screen == DrillChoiceScreen::Name ? 1 : 2)
            << "the settings' and the cards'";
    }
}

// "Comenzar" taken while the seconds still have the keyboard, with nothing in between that ends
// their edit (a click that reaches the button by itself): the run lasts what the fields show.
// The form keeps a field's value only when its edit ends, so the run would read the seconds from
// before, "0", and with the minutes typed as "0" show "Fin" at once.
TEST_F(DrillScreensTest, ARunStartedWhileAFieldIsBeingTypedInReadsWhatItShows) {
    Open("Colores en conflicto");
    auto& minutes = Get<InputField>("Ajustes/Minutos");
    minutes.Edit("0");
    minutes.EndEdit("0");
    auto& seconds = Get<InputField>("Ajustes/Segundos");
    seconds.SetFocused(true);
    seconds.Edit("6");
    ASSERT_TRUE(Get<Button>("Ajustes/Comenzar").IsInteractable());
    Tap("Ajustes/Comenzar");
    ASSERT_TRUE(Shown("Cartas"));
    EXPECT_FALSE(Shown("Fin")) << "no «Fin» right after «Comenzar»";
    Run(5.5);
    EXPECT_FALSE(Shown("Fin")) << "nor before the six seconds";
    Run(1.0);
    EXPECT_TRUE(Shown("Fin")) << "at the six seconds";
}

// Seconds out of range typed and "Comenzar" taken before their edit ended: no run starts, and the
// settings say why.
TEST_F(DrillScreensTest, ARunStartedOnAWrongValueStillBeingTypedIsRefused) {
    Open("Letras");
    auto& seconds = Get<InputField>("Ajustes/Segundos");
    seconds.SetFocused(true);
    seconds.Edit("75");
    Tap("Ajustes/Comenzar");
    EXPECT_TRUE(Shown("Ajustes"));
    EXPECT_FALSE(Shown("Cartas"));
    EXPECT_NE(Get<Text>("Ajustes/Errores").text, "");
}

TEST_F(DrillScreensTest, TheBackKeyOnTheEndPanelGoesBackToTheSettings) {
    Open("Letras");
    Tap("Ajustes/Comenzar");
    Run(61);
    ASSERT_TRUE(Shown("Fin"));
    PressBack();
    EXPECT_EQ(Current(), "Letras");
    EXPECT_TRUE(Shown("Ajustes"));
    EXPECT_FALSE(Shown("Fin"));
}

TEST_F(DrillScreensTest, TheEndPanelTakesTheTapsMeantForTheCard) {
    Open("Colores");
    Tap("Ajustes/Comenzar");
    Run(61);
    ASSERT_TRUE(Shown("Fin"));
    auto items = UiTree::Collect(scene());
    Rect card{};
    for (auto& item : items)
        if (item.object == &Find("Cartas/Carta"))
            card = item.rect;
    ASSERT_GT(card.width, 0);
    // Well clear of the end panel's box, where only the dimming lies over the card.
    const UiTree::Item* hit = UiTree::HitTest(items, {card.center().x, card.y + 40});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object, &Find("Fin"));
}

TEST_F(DrillScreensTest, TheColourSettingsCheckTheSoundAgainstTheBetweenTime) {
    Open("Colores");
    auto& between = Get<InputField>("Ajustes/Entre cartas");
    auto& sound = Get<Toggle>("Ajustes/Sonido");
    auto& start = Get<Button>("Ajustes/Comenzar");
    ASSERT_TRUE(sound.isOn()) << "the colour drill starts with sound";

    between.EndEdit("1");
    EXPECT_EQ(Get<Text>("Ajustes/Errores").text, kSoundRule);
    EXPECT_FALSE(start.IsInteractable());
    auto& outline = *Find("Ajustes/Entre cartas").GetComponent<Outline>();
    EXPECT_TRUE(outline.enabled());
    EXPECT_EQ(outline.effectColor, Form::main()->colorError);

    sound.OnPointerClick();
    EXPECT_EQ(Get<Text>("Ajustes/Errores").text, "");
    EXPECT_TRUE(start.IsInteractable()) << "without sound one second is fine";
    sound.OnPointerClick();
    between.EndEdit("2");
    EXPECT_TRUE(start.IsInteractable());
    EXPECT_EQ(outline.effectColor, Form::main()->colorSuccess);
}

TEST_F(DrillScreensTest, TheColourDrillPlaysTheCommittedClipsWithItsCards) {
    RecordingAudioPlayer player;
    Engine::Provision<AudioPlayer> provided{engine, player};
    Open("Colores");
    Get<InputField>("Ajustes/Segundos").EndEdit("10");
    Get<InputField>("Ajustes/Minutos").EndEdit("0");
    Tap("Ajustes/Comenzar");
    Run(12);
    EXPECT_TRUE(Shown("Fin"));
    EXPECT_EQ(player.plays(), 5) << "a clip with each card at 0, 2, 4, 6 and 8 s";
    const std::vector<std::string> started = player.started();
    std::set<std::string> clips(started.begin(), started.end());
    EXPECT_GE(clips.size(), 2u);
    for (std::size_t k = 1; k < started.size(); ++k)
        EXPECT_NE(started[k], started[k - 1]);
    PressBack();  // leaves the cards while this player is still installed
    EXPECT_TRUE(player.playing.empty()) << "leaving the cards silences them";
}

TEST_F(DrillScreensTest, EachDrillScreenHasAFormOfItsOwn) {
    Open("Letras");
    Ref<Form> letters = Form::main();
    ASSERT_TRUE(letters);
    PressBack();
    Tap("Colores");
    ASSERT_TRUE(Form::main());
    EXPECT_FALSE(Form::main().Is(letters.Raw())) << "the letters' form went with its screen";
    EXPECT_EQ(Form::main()->Values().count("sound"), 1u);
}

}  // namespace
}  // namespace Brellix::Testing
