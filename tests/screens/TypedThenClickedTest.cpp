#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "StoredHistory.h"
#include "account/AccountConfig.h"
#include "link/Config.h"
#include "platform/engine/EngineFixture.h"
#include "platform/files/TempFolder.h"
#include "platform/input/Input.h"
#include "platform/net/MemoryNetwork.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"
#include "screens/AppScreens.h"
#include "screens/HubScreen.h"
#include "screens/SignInOutcome.h"
#include "screens/SignInScreen.h"
#include "singleplayer/FormSinglePlayerMode.h"
#include "support/BareModule.h"
#include "support/LinkSettings.h"
#include "support/Pumping.h"
#include "support/ScriptedWebService.h"

namespace Brellix::Testing {
namespace {

// How the coach leaves a field before pressing the form's button.
enum class Leave { Click, Return, Tab };

// The drill screens with the pointer judged as the desktop judges it: a press and a release over
// what is drawn, and a field typed into as the front end types (its edits while it has the
// keyboard, the end of the edit as the coach leaves it).
class TypedThenClickedTest : public EngineTest {
  protected:
    EventSystem events{[this](std::function<void()> e) { engine.Post(std::move(e)); }};

    void SetUp() override {
        Input::Reset();
        engine.SetInputHook([] { Input::BeginFrame(); });
        AppScreens::RegisterAll(engine.Screens());
    }
    void TearDown() override {
        FormSinglePlayerMode::ForgetAll();  // what the forms remember lasts for the process
        Input::Reset();
    }

    Object& Find(const std::string& path) {
        Object* canvas = scene().FindRoot("Canvas");
        Object* found = canvas ? canvas->Find(path) : nullptr;
        if (!found)
            throw std::runtime_error("no object " + path);
        return *found;
    }
    // A press and a release at the middle of `object`, each in a frame of its own.
    void PressAndRelease(Object& object) {
        Vector2 at;
        for (const UiTree::Item& item : UiTree::Collect(scene()))
            if (item.object == &object)
                at = item.rect.center() * item.canvas->scaleFactor();
        events.Process(UiTree::Collect(scene()),
                       {.position = at, .down = true, .held = true, .time = clock.Now()});
        Step();
        events.Process(UiTree::Collect(scene()), {.position = at, .up = true, .time = clock.Now()});
        Step();
        Step();
    }
    void Type(InputField& field, const std::string& text, Leave leave) {
        field.SetFocused(true);
        field.Edit(text);
        Step();
        if (leave == Leave::Return) {
            field.Submit(text);
            field.SetFocused(false);
        } else if (leave == Leave::Tab) {
            field.MoveToNext(text);  // no field after it: the keyboard stays
        }
        Step();
    }
    bool Shown(const std::string& path) { return Find(path).ActiveInHierarchy(); }
};

TEST_F(TypedThenClickedTest, TheDrillFormStartsWithWhatWasTypedHoweverTheFieldWasLeft) {
    struct Case {
        const char* field;
        const char* typed;
        double runs;        // seconds the drill then runs; 0: it does not start
        const char* error;  // the form's line when it does not
    };
    const std::vector<Case> cases{
        {"Segundos", "05", 65, ""},
        {"Minutos", "2", 120, ""},
        {"Segundos", "075", 0, "Los segundos de la duración no pertencen al rango (0, 59)"},
        {"Minutos", "-1", 0, "Los minutos de la duración no pueden ser negativos"},
        {"Entre cartas", "1.5", 0,
         "Los segundos del tiempo entre envios tienen que ser un número entero, sin decimales"},
    };
    for (const Case& c : cases) {
        for (Leave leave : {Leave::Click, Leave::Return, Leave::Tab}) {
            SCOPED_TRACE(std::string(c.field) + " «" + c.typed + "» left by " +
                         std::to_string(static_cast<int>(leave)));
            FormSinglePlayerMode::ForgetAll();  // each case from the form's first texts
            ASSERT_TRUE(engine.Screens().Load("Brellix"));
            StepFrames(2);
            ASSERT_TRUE(engine.Screens().Load("Letras"));
            StepFrames(2);
            Type(*Find(std::string("Ajustes/") + c.field).GetComponent<InputField>(), c.typed,
                 leave);
            // Return is the form's own start; otherwise the coach presses "Comenzar".
            if (!Shown("Cartas"))
                PressAndRelease(Find("Ajustes/Comenzar"));
            const std::string said = Find("Ajustes/Errores").GetComponent<Text>()->text;
            if (c.runs == 0) {
                EXPECT_FALSE(Shown("Cartas"));
                EXPECT_NE(said.find(c.error), std::string::npos) << said;
                continue;
            }
            ASSERT_TRUE(Shown("Cartas")) << said;
            StepFrames(static_cast<int>((c.runs - 1) * 60));
            EXPECT_FALSE(Shown("Fin")) << "a second before the typed end";
            StepFrames(2 * 60);
            EXPECT_TRUE(Shown("Fin")) << "by the typed end";
        }
    }
}

// The hub screen on the in-memory network, its modules connected but silent, and the history in
// a file of its own: its settings, the results' athlete and description, each typed and left as
// the coach leaves a field.
class TypedThenClickedHubTest : public TypedThenClickedTest {
  protected:
    MemoryNetwork network;
    BareModules modules;
    HubScreen::Parts hub;
    ScopedTempDir folder;

    void SetUp() override {
        TypedThenClickedTest::SetUp();
        engine.Provide<LinkEndpointFactory>(network);
        ResetLinkSettings();
        hub = HubScreen::Make(scene());
        hub.flow->ShowSettings();
        Step();
        ASSERT_TRUE(StartBareModules(modules, 3, Config::AppPort(), network, clock));
        PumpUntil([this] { Step(0); }, [this] { return hub.server->clients().Count() == 3; });
        ASSERT_EQ(hub.server->clients().Count(), 3);
        hub.game->history->location = (folder.path() / "historial.sqlite3").string();
        hub.board->SetCantModules(3);
        Step();
    }
    void TearDown() override {
        engine.Shutdown();
        Config::Reset();
        TypedThenClickedTest::TearDown();
    }
    void BeforeFrame() override { PumpAll(modules); }
    Button& StartButton() { return *hub.game->StartButton(GameMode::Colores); }
    // Plays a game of three seconds to its results.
    void PlayToTheResults() {
        hub.settings->durationField->secondsField->EndEdit("03");
        ASSERT_TRUE(hub.game->StartGame(GameMode::Colores));
        for (int frame = 0; frame < 60 * 5 && hub.game->game()->running(); ++frame)
            Step();
        ASSERT_TRUE(hub.game->resultsView->activeSelf());
    }
    SessionRecord LastSession() {
        hub.game->history->Settle();
        const StoredHistory kept = StoredHistory::Read(folder.path() / "historial.sqlite3");
        return kept.sessions.empty() ? SessionRecord{} : kept.sessions.back();
    }
};

// Each game keeps the settings it was started with in the history: what it says is what the game
// read from the fields, the seconds tidied as the field tidies them (75 is 59).
TEST_F(TypedThenClickedHubTest, TheHubSettingsStartWithWhatWasTypedHoweverTheFieldWasLeft) {
    using Entry = Ref<InputFieldTime> SettingModules::*;
    struct Case {
        const char* name;
        Entry entry;
        bool minutes;  // the entry's minutes field, else its seconds
        const char* typed;
        const char* kept;  // in the session's settings
    };
    const std::vector<Case> cases{
        {"duración", &SettingModules::durationField, false, "05", R"("duration_s":5)"},
        {"duración", &SettingModules::durationField, false, "75", R"("duration_s":59)"},
        {"duración", &SettingModules::durationField, true, "2", R"("duration_s":150)"},
        {"espera", &SettingModules::timeoutField, false, "02", R"("timeout_s":2)"},
        {"entre secuencias", &SettingModules::beetwenTimeField, false, "04", R"("between_s":4)"},
    };
    for (const Case& c : cases) {
        for (Leave leave : {Leave::Click, Leave::Return, Leave::Tab}) {
            SCOPED_TRACE(std::string(c.name) + " «" + c.typed + "» left by " +
                         std::to_string(static_cast<int>(leave)));
            // Every case from the same settings: 0:30 of game, 3 s of wait, 1 s between.
            SettingModules& settings = *hub.settings;
            for (auto [entry, seconds] : {std::pair{&SettingModules::durationField, "30"},
                                          std::pair{&SettingModules::timeoutField, "03"},
                                          std::pair{&SettingModules::beetwenTimeField, "01"}}) {
                (settings.*entry)->minutesField->EndEdit("00");
                (settings.*entry)->secondsField->EndEdit(seconds);
            }
            Step();
            InputFieldTime& entry = *(settings.*c.entry);
            Type(c.minutes ? *entry.minutesField : *entry.secondsField, c.typed, leave);
            PressAndRelease(StartButton().GetObject());
            ASSERT_TRUE(hub.game->game() && hub.game->game()->running())
                << hub.game->errorText->text;
            const std::string kept = LastSession().settings;
            EXPECT_NE(kept.find(c.kept), std::string::npos) << kept;
            hub.game->EndGame();
            Step();
            hub.game->ShowSettings();
            Step();
        }
    }
}

// The athlete's name and the description typed on the results go to the history when the coach
// goes on to the settings, however the field was left.
TEST_F(TypedThenClickedHubTest, TheResultsNameAndDescriptionAreKeptHoweverTheFieldWasLeft) {
    for (Leave leave : {Leave::Click, Leave::Return, Leave::Tab}) {
        SCOPED_TRACE("left by " + std::to_string(static_cast<int>(leave)));
        PlayToTheResults();
        const std::string athlete = "Ana " + std::to_string(static_cast<int>(leave));
        Type(*hub.game->scoreboard->nameInput, athlete, leave);
        Type(*hub.game->scoreboard->descriptionInput, "Tras la lesión", leave);
        PressAndRelease(hub.game->settingsButton->GetObject());
        ASSERT_FALSE(hub.game->resultsView->activeSelf()) << "the settings came";
        const SessionRecord kept = LastSession();
        EXPECT_EQ(kept.athlete, athlete);
        EXPECT_EQ(kept.description, "Tras la lesión");
    }
}

// The sign-in screen in a home of its own, on a machine without a keyring, against a scripted
// account service that refuses every sign-in: the screen stays, and each request says what the
// fields held.
class TypedThenClickedSignInTest : public TypedThenClickedTest {
  protected:
    TempHome home;
    ScriptedWebService server{clock};

    void SetUp() override {
        home.WithoutSessionBus();
        TypedThenClickedTest::SetUp();
        engine.Provide<WebTransport>(server);
        AccountConfig::Url() = server.Url();
        server.Answer("POST", "/api/login", {{401, "Clave incorrecta"}});
    }
    void TearDown() override {
        engine.Shutdown();
        AccountConfig::Reset();
        TypedThenClickedTest::TearDown();
    }
    int SignIns() const { return server.Count("POST", "/api/login"); }
};

TEST_F(TypedThenClickedSignInTest, TheSignInSendsWhatWasTypedHoweverTheFieldWasLeft) {
    struct Case {
        const char* field;
        const char* typed;
        const char* other;  // the other field, filled first
        const char* otherText;
    };
    const std::vector<Case> cases{
        {"Correo", "ana@example.com", "Contrasena", "secreta"},
        {"Contrasena", "secreta", "Correo", "ana@example.com"},
    };
    for (const Case& c : cases) {
        for (Leave leave : {Leave::Click, Leave::Return, Leave::Tab}) {
            SCOPED_TRACE(std::string(c.field) + " left by " +
                         std::to_string(static_cast<int>(leave)));
            ASSERT_TRUE(engine.Screens().Load(SignInScreen::Name));
            // A second apart: a press on the new screen's button is no double click of the last.
            Step(1.0);
            StepFrames(2);
            if (Shown("Politica de privacidad"))
                PressAndRelease(Find("Politica de privacidad/Aceptar"));
            Find(c.other).GetComponent<InputField>()->EndEdit(c.otherText);
            const int before = SignIns();
            Type(*Find(c.field).GetComponent<InputField>(), c.typed, leave);
            // Return in the last field is the form's own sign-in; otherwise the coach presses it.
            if (SignIns() == before)
                PressAndRelease(Find("Iniciar sesion"));
            ASSERT_TRUE(PumpUntil([this] { Step(); }, [&] { return SignIns() > before; }));
            EXPECT_EQ(server.Requests().back().body,
                      R"({ "email": "ana@example.com", "password": "secreta" })");
            PumpUntil([this] { Step(); },
                      [&] {
                          return Find("Resultado").GetComponent<Text>()->text !=
                                 SignInOutcome::SigningInText;
                      });
        }
    }
}

}  // namespace
}  // namespace Brellix::Testing
