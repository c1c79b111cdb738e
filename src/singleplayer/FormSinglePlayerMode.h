#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "singleplayer/Form.h"

namespace Brellix {

// The settings of the letter, number and picture drills: the run's duration (minutes and
// seconds) and the whole seconds between two cards (at least 1). Every finished edit re-checks
// the whole form, and while something is wrong so does every change, so an outline turns from
// the error colour as soon as its field is right; the start button is usable only while nothing
// is wrong. A form with a `rememberAs` name keeps what was typed until the program closes and
// fills its fields with it the next time it opens.
class FormSinglePlayerMode : public Form {
  public:
    struct Duracion {
        Ref<InputField> inputMinutes;
        Ref<InputField> inputSeconds;
    };

    static constexpr const char* MINUTES_KEY = "minutes";
    static constexpr const char* SECONDS_KEY = "seconds";
    static constexpr const char* BETWEEN_TIME_KEY = "betweenTime";
    static constexpr std::string_view AtLeastOneSecondText =
        "Tiene que haber al menos 1 (un) segundo entre cartas: más rápido sería un destello";

    // Set by the screen layout.
    Duracion duracion;
    Ref<InputField> tiempoEntreEnvios;
    Ref<Button> buttonStart;
    std::string rememberAs;  // empty: nothing is remembered

    void ValidarTodo() override;

    ValidateResult ValidarDuracionMinutos();
    ValidateResult ValidarDuracionSegundos();
    ValidateResult ValidarDuracion();
    ValidateResult ValidarTiempoEntreEnvios();

    // What a drill field's text reads as: a whole number, or the message that says why not.
    // `subject` starts the messages ("Los minutos de la duración"); `notANumber` is the message
    // for text that is no number at all.
    static std::variant<std::int32_t, std::string> ReadWholeNumber(std::string_view text,
                                                                   std::string_view subject,
                                                                   std::string_view notANumber);
    // What every form named `name` remembers (for tests, and for the program's one run).
    static std::map<std::string, std::string>& Remembered(const std::string& name);
    // Forgets what every form remembers, as a new run of the program would (tests).
    static void ForgetAll();

  protected:
    void Start() override;
    void InitValues() override;
    void HandleChanges() override;
    std::vector<FormInput> GetAllInputs() override;
    std::vector<Validation> GetAllValidations() override;

    // Subscribes one text field: each finished edit re-checks the form, then stores the text.
    void ValidateOnEndEdit(InputField& field, const char* key);
    // Stores a value, and remembers it when the form has a name.
    void Store(const std::string& key, std::string text);
    // The remembered text under `key`, if any.
    std::optional<std::string> Recall(const std::string& key) const;
};

}  // namespace Brellix
