/*
 * Adds the sound and voice switches to the drill form, storing each as text beside the typed
 * fields. Start restores both switches before the base Start, which calls the overrides here to
 * read them and to subscribe. Flipping the sound switch checks the whole form again, while the
 * voice switch takes part in no check and only updates its stored value and the line that
 * describes it.
 */
#include "singleplayer/FormSinglePlayerModeColors.h"

namespace Brellix {
namespace {

// Start compares remembered text with SoundText(true), so writing and reading share this one
// spelling; any other text restores a switch as off.
const char* SoundText(bool on) {
    return on ? "True" : "False";
}

}  // namespace

std::vector<Form::FormInput> FormSinglePlayerModeColors::GetAllInputs() {
    std::vector<FormInput> all = FormSinglePlayerMode::GetAllInputs();
    all.emplace_back(SOUND_KEY, *sonidos);
    return all;
}

std::vector<Form::Validation> FormSinglePlayerModeColors::GetAllValidations() {
    // Replaces the base list instead of extending it: ValidarSonido already runs the between-time
    // check, and keeping the base entry would list that error twice.
    return {[this] { return ValidarDuracion(); }, [this] { return ValidarSonido(); }};
}

void FormSinglePlayerModeColors::Start() {
    if (std::optional<std::string> sound = Recall(SOUND_KEY))
        sonidos->SetIsOnWithoutNotify(*sound == SoundText(true));
    if (std::optional<std::string> voice = Recall(DIFFERENT_VOICE_KEY); voice && vozDistinta)
        vozDistinta->SetIsOnWithoutNotify(*voice == SoundText(true));
    FormSinglePlayerMode::Start();
    ShowVoice();
}

void FormSinglePlayerModeColors::InitValues() {
    FormSinglePlayerMode::InitValues();
    SetValue(SOUND_KEY, SoundText(sonidos->isOn()));
    if (Toggle* voice = vozDistinta.Get())
        SetValue(DIFFERENT_VOICE_KEY, SoundText(voice->isOn()));
}

void FormSinglePlayerModeColors::HandleChanges() {
    FormSinglePlayerMode::HandleChanges();
    sonidos->onValueChanged.AddListener(*this, [this](bool on) {
        ValidarTodo();
        Store(SOUND_KEY, SoundText(on));
    });
    if (Toggle* voice = vozDistinta.Get()) {
        voice->onValueChanged.AddListener(*this, [this](bool on) {
            Store(DIFFERENT_VOICE_KEY, SoundText(on));
            ShowVoice();
        });
    }
}

void FormSinglePlayerModeColors::ShowVoice() {
    if (Text* line = voiceLine.Get())
        line->text =
            std::string(vozDistinta && vozDistinta->isOn() ? DifferentVoiceText : CardVoiceText);
}

Form::ValidateResult FormSinglePlayerModeColors::ValidarSonido() {
    // A bad between-time is returned as it is, so only that field is marked and the switch gets no
    // outline.
    ValidateResult between = ValidarTiempoEntreEnvios();
    if (!between.value)
        return between;
    ValidateResult result({SOUND_KEY, BETWEEN_TIME_KEY});
    bool on = sonidos->isOn();
    result.value = on;
    // With 1 second between cards the form passes with sound off and fails with it on; from 2
    // seconds both pass. Either way the outcome marks both controls, since changing either one can
    // settle it.
    if (on && std::get<std::int32_t>(*between.value) < 2)
        result.errorMsg =
            "No se reproducirá el sonido con un tiempo entre envios inferior a 2 (dos)";
    return result;
}

}  // namespace Brellix
