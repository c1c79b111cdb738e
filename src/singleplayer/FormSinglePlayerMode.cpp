#include "singleplayer/FormSinglePlayerMode.h"

#include <utility>

#include "platform/text/ValueReading.h"
#include "singleplayer/RunDuration.h"

namespace Brellix {

void FormSinglePlayerMode::Start() {
    Form::Start();
    HandleChanges();
}

std::vector<Form::FormInput> FormSinglePlayerMode::GetAllInputs() {
    std::vector<FormInput> all;
    all.emplace_back(MINUTES_KEY, *duracion.inputMinutes);
    all.emplace_back(SECONDS_KEY, *duracion.inputSeconds);
    all.emplace_back(BETWEEN_TIME_KEY, *tiempoEntreEnvios);
    return all;
}

std::vector<Form::Validation> FormSinglePlayerMode::GetAllValidations() {
    return {[this] { return ValidarDuracion(); }, [this] { return ValidarTiempoEntreEnvios(); }};
}

void FormSinglePlayerMode::InitValues() {
    SetValue(MINUTES_KEY, duracion.inputMinutes->text);
    SetValue(SECONDS_KEY, duracion.inputSeconds->text);
    SetValue(BETWEEN_TIME_KEY, tiempoEntreEnvios->text);
}

void FormSinglePlayerMode::HandleChanges() {
    ValidateOnEndEdit(*duracion.inputMinutes, MINUTES_KEY);
    ValidateOnEndEdit(*duracion.inputSeconds, SECONDS_KEY);
    ValidateOnEndEdit(*tiempoEntreEnvios, BETWEEN_TIME_KEY);
}

void FormSinglePlayerMode::ValidateOnEndEdit(InputField& field, const char* key) {
    field.onEndEdit.AddListener(*this, [this, key](std::string text) {
        ValidarTodo();
        SetValue(key, std::move(text));
    });
}

void FormSinglePlayerMode::ValidarTodo() {
    Form::ValidarTodo();
    if (Button* button = buttonStart.Get())
        button->interactable = !isError();
}

Form::ValidateResult FormSinglePlayerMode::ValidarDuracionMinutos() {
    ValidateResult result({MINUTES_KEY});
    auto minutes = ValueReading::Int32(duracion.inputMinutes->text);
    if (!minutes)
        result.errorMsg = "Los minutos de la duración no corresponde a un número";
    else if (*minutes < 0)
        result.errorMsg = "Los minutos de la duración no pueden ser negativos";
    else
        result.value = *minutes;
    return result;
}

Form::ValidateResult FormSinglePlayerMode::ValidarDuracionSegundos() {
    ValidateResult result({SECONDS_KEY});
    auto seconds = ValueReading::Int32(duracion.inputSeconds->text);
    if (!seconds)
        result.errorMsg = "Los segundos de la duración no corresponde a un número";
    else if (*seconds < 0)
        result.errorMsg = "Los segundos de la duración no pueden ser negativos";
    else if (*seconds >= 60)
        result.errorMsg = "Los segundos de la duración no pertencen al rango (0, 59)";
    else
        result.value = *seconds;
    return result;
}

Form::ValidateResult FormSinglePlayerMode::ValidarDuracion() {
    ValidateResult minutes = ValidarDuracionMinutos();
    if (!minutes.value)
        return minutes;
    ValidateResult seconds = ValidarDuracionSegundos();
    if (!seconds.value)
        return seconds;
    ValidateResult both({MINUTES_KEY, SECONDS_KEY});
    auto total = RunDurationSeconds(std::get<std::int32_t>(*minutes.value),
                                    std::get<std::int32_t>(*seconds.value));
    if (total == 0)
        both.errorMsg = "La duración tiene que ser mayor a cero";
    return both;
}

Form::ValidateResult FormSinglePlayerMode::ValidarTiempoEntreEnvios() {
    ValidateResult result({BETWEEN_TIME_KEY});
    auto between = ValueReading::Int32(tiempoEntreEnvios->text);
    if (!between)
        result.errorMsg = "Los segundos del tiempo entre envios no corresponde a un número";
    else if (*between < 0)
        result.errorMsg =
            "Los segundos del tiempo entre envios tiene que ser mayor igual que 0 (cero)";
    else
        result.value = *between;
    return result;
}

}  // namespace Brellix
