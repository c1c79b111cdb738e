#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "singleplayer/FormSinglePlayerModeColors.h"

namespace Brellix::Testing {

// A settings screen as a layout would build one: three text fields, an optional sound switch, a
// start button and an error label, with the form on the root.
template <class F>
struct FormRig {
    InputField* minutes = nullptr;
    InputField* seconds = nullptr;
    InputField* between = nullptr;
    Toggle* sound = nullptr;
    Button* start = nullptr;
    Text* label = nullptr;
    F* form = nullptr;
    Ref<Object> root;

    FormRig(Scene& scene, const std::string& m, const std::string& s, const std::string& b,
            bool withLabel = true) {
        auto screen = Object::Make("form screen");
        minutes = &Field(*screen, "minutes", m);
        seconds = &Field(*screen, "seconds", s);
        between = &Field(*screen, "between", b);
        start = &screen->AddChild("start").template AddComponent<Button>();
        if (withLabel)
            label = &screen->AddChild("error").template AddComponent<Text>();
        form = &screen->template AddComponent<F>();
        form->duracion.inputMinutes = minutes;
        form->duracion.inputSeconds = seconds;
        form->tiempoEntreEnvios = between;
        form->buttonStart = start;
        form->labelError = label;
        if constexpr (std::is_base_of_v<FormSinglePlayerModeColors, F>) {
            sound = &screen->AddChild("sound").template AddComponent<Toggle>();
            form->sonidos = sound;
        }
        root = scene.Add(std::move(screen));
    }

    // The user finishes editing a field with this text.
    static void EndEdit(InputField& field, const std::string& text) { field.EndEdit(text); }
    // The user taps the switch, which should leave it at `on`.
    static void Flip(Toggle& toggle, bool on) {
        toggle.OnPointerClick();
        EXPECT_EQ(toggle.isOn(), on) << "the tap did not flip the switch";
    }

    Outline& OutlineOf(Component& control) const { return *control.GetComponent<Outline>(); }

  private:
    static InputField& Field(Object& screen, const std::string& name, const std::string& text) {
        auto& field = screen.AddChild(name).AddComponent<InputField>();
        field.text = text;
        return field;
    }
};

}  // namespace Brellix::Testing
