#include "singleplayer/FormSinglePlayerMode.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/text/ValueReading.h"
#include "singleplayer/RunDuration.h"

namespace Brellix {

void FormSinglePlayerMode::Start() {
    for (auto [field, key] : {std::pair{duracion.inputMinutes, MINUTES_KEY},
                              std::pair{duracion.inputSeconds, SECONDS_KEY},
                              std::pair{tiempoEntreEnvios, BETWEEN_TIME_KEY}}) {
        if (std::optional<std::string> text = Recall(key); text && field)
            field->text = *text;
    }
    Form::Start();
    HandleChanges();
}

namespace {

// What the drill forms remember, by form: for the program's one run (its engine), on purpose
// nowhere else.
struct RememberedDrillForms {
    std::map<std::string, std::map<std::string, std::string>> forms;
};

std::map<std::string, std::map<std::string, std::string>>& RememberedForms() {
    return Engine::Current().Own<RememberedDrillForms>().forms;
}

}  // namespace

std::map<std::string, std::string>& FormSinglePlayerMode::Remembered(const std::string& name) {
    return RememberedForms()[name];
}

void FormSinglePlayerMode::ForgetAll() {
    RememberedForms().clear();
}

void FormSinglePlayerMode::Store(const std::string& key, std::string text) {
    if (!rememberAs.empty())
        Remembered(rememberAs)[key] = text;
    SetValue(key, std::move(text));
}

std::optional<std::string> FormSinglePlayerMode::Recall(const std::string& key) const {
    if (rememberAs.empty())
        return std::nullopt;
    const auto& remembered = Remembered(rememberAs);
    auto it = remembered.find(key);
    if (it == remembered.end())
        return std::nullopt;
    return it->second;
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
        Store(key, std::move(text));
    });
    field.onValueChanged.AddListener(*this, [this](const std::string&) {
        if (isError())
            ValidarTodo();
    });
}

void FormSinglePlayerMode::ValidarTodo() {
    // Outlines start clear on every pass: a field that no check marks this time (the seconds
    // while the minutes are wrong) keeps no colour from an earlier pass.
    ResetValidation();
    Form::ValidarTodo();
    if (Button* button = buttonStart.Get())
        button->interactable = !isError();
}

std::variant<std::int32_t, std::string> FormSinglePlayerMode::ReadWholeNumber(
    std::string_view text, std::string_view subject, std::string_view notANumber) {
    if (std::optional<std::int32_t> number = ValueReading::Int32(text))
        return *number;
    std::size_t first = text.find_first_not_of(" \t");
    std::size_t last = text.find_last_not_of(" \t");
    std::string_view core =
        first == std::string_view::npos ? std::string_view() : text.substr(first, last - first + 1);
    if (!core.empty() && (core[0] == '-' || core[0] == '+'))
        core.remove_prefix(1);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t mark = core.find_first_of(".,");
    bool digitsOnly = !core.empty() && std::all_of(core.begin(), core.end(), isDigit);
    bool fraction = mark != std::string_view::npos && core.size() > 1 &&
                    core.find_first_of(".,", mark + 1) == std::string_view::npos &&
                    std::all_of(core.begin(), core.begin() + static_cast<long>(mark), isDigit) &&
                    std::all_of(core.begin() + static_cast<long>(mark) + 1, core.end(), isDigit);
    if (digitsOnly)  // digits that do not fit: a number, only too long
        return std::string(subject) + " son un número demasiado largo";
    if (fraction)
        return std::string(subject) + " tienen que ser un número entero, sin decimales";
    return std::string(notANumber);
}

Form::ValidateResult FormSinglePlayerMode::ValidarDuracionMinutos() {
    ValidateResult result({MINUTES_KEY});
    auto minutes = ReadWholeNumber(duracion.inputMinutes->text, "Los minutos de la duración",
                                   "Los minutos de la duración no corresponde a un número");
    if (auto* message = std::get_if<std::string>(&minutes))
        result.errorMsg = *message;
    else if (std::get<std::int32_t>(minutes) < 0)
        result.errorMsg = "Los minutos de la duración no pueden ser negativos";
    else
        result.value = std::get<std::int32_t>(minutes);
    return result;
}

Form::ValidateResult FormSinglePlayerMode::ValidarDuracionSegundos() {
    ValidateResult result({SECONDS_KEY});
    auto read = ReadWholeNumber(duracion.inputSeconds->text, "Los segundos de la duración",
                                "Los segundos de la duración no corresponde a un número");
    auto* message = std::get_if<std::string>(&read);
    std::optional<std::int32_t> seconds;
    if (!message)
        seconds = std::get<std::int32_t>(read);
    if (message)
        result.errorMsg = *message;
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
    auto read = ReadWholeNumber(tiempoEntreEnvios->text, "Los segundos del tiempo entre envios",
                                "Los segundos del tiempo entre envios no corresponde a un número");
    if (auto* message = std::get_if<std::string>(&read)) {
        result.errorMsg = *message;
        return result;
    }
    std::int32_t between = std::get<std::int32_t>(read);
    if (between < 0)
        result.errorMsg =
            "Los segundos del tiempo entre envios tiene que ser mayor igual que 0 (cero)";
    else if (between < MinimumBetweenTime)
        result.errorMsg = std::string(AtLeastOneSecondText);
    else
        result.value = between;
    return result;
}

}  // namespace Brellix
