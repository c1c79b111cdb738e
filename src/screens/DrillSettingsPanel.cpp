#include "screens/DrillSettingsPanel.h"

#include "platform/ui/UiFactory.h"
#include "screens/AppLook.h"
#include "singleplayer/FormSinglePlayerModeColors.h"

namespace Brellix {
namespace {

InputField& NumberField(Object& panel, const char* name, const char* caption, Rect rect,
                        const char* text) {
    // The caption may run past the field, up to the panel's right margin.
    UiFactory::Label(panel, std::string(name) + " (título)",
                     {rect.x, rect.y - 50, 660 - rect.x, 44}, caption, 34,
                     Text::Anchor::MiddleLeft);
    // Decimal marks can be typed, so "1.5" is refused with a message instead of becoming 15.
    return UiFactory::MakeInputField(panel, name, rect, text,
                                     InputField::ContentType::DecimalNumber);
}

template <class F>
F& AddForm(Object& panel, InputField& minutes, InputField& seconds, InputField& between,
           Button& start, Text& errors, const std::string& rememberAs) {
    auto& form = panel.AddComponent<F>();
    form.duracion.inputMinutes = minutes;
    form.duracion.inputSeconds = seconds;
    form.tiempoEntreEnvios = between;
    form.buttonStart = start;
    form.labelError = errors;
    form.outlineDistance = {5, -5};
    form.rememberAs = rememberAs;
    return form;
}

}  // namespace

DrillSettingsPanel::Built DrillSettingsPanel::Build(Object& canvas, const std::string& title,
                                                    bool withSound) {
    Object& panel =
        UiFactory::Panel(canvas, Name, {0, 0, 720, 1280}, AppLook::Background).GetObject();
    auto& heading = UiFactory::Label(panel, "Titulo", {0, 84, 720, 100}, title, 64);
    heading.bold = true;
    heading.color = AppLook::Accent;
    UiFactory::Label(panel, "Duracion", {60, 190, 600, 50}, "Duración", 40,
                     Text::Anchor::MiddleLeft)
        .bold = true;

    InputField& minutes = NumberField(panel, "Minutos", "Minutos", {60, 300, 280, 100}, "1");
    InputField& seconds = NumberField(panel, "Segundos", "Segundos", {380, 300, 280, 100}, "0");
    InputField& between =
        NumberField(panel, "Entre cartas", "Segundos entre cartas", {60, 490, 280, 100}, "2");

    auto& errors =
        UiFactory::Label(panel, "Errores", {60, 830, 600, 120}, "", 28, Text::Anchor::UpperLeft);
    errors.wrap = true;
    errors.color = AppLook::ErrorColor;
    Button& start =
        UiFactory::MakeButton(panel, "Comenzar", {110, 960, 500, 130}, "Comenzar", AppLook::Accent);
    Button& back =
        UiFactory::MakeButton(panel, "Volver", AppLook::BackRect, "Volver", AppLook::Muted);

    if (withSound) {
        Toggle& sound =
            UiFactory::MakeToggle(panel, "Sonido", {60, 615, 600, 70}, "Sonido con cada carta",
                                  /*isOn=*/true);
        Toggle& voice = UiFactory::MakeToggle(
            panel, "Voz distinta", {60, 695, 600, 70},
            std::string(FormSinglePlayerModeColors::DifferentVoiceLabel), /*isOn=*/false);
        auto& voiceLine =
            UiFactory::Label(panel, "Voz", {60, 768, 600, 56}, "", 26, Text::Anchor::MiddleLeft);
        voiceLine.wrap = true;
        auto& form = AddForm<FormSinglePlayerModeColors>(panel, minutes, seconds, between, start,
                                                         errors, title);
        form.sonidos = sound;
        form.vozDistinta = voice;
        form.voiceLine = voiceLine;
    } else {
        AddForm<FormSinglePlayerMode>(panel, minutes, seconds, between, start, errors, title);
    }
    return {panel, start, back};
}

}  // namespace Brellix
