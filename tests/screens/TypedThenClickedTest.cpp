#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"
#include "screens/AppScreens.h"
#include "singleplayer/FormSinglePlayerMode.h"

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

}  // namespace
}  // namespace Brellix::Testing
