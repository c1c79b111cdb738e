#pragma once

#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "singleplayer/Form.h"

namespace Brellix {

// The settings of the letter, number and picture drills: the run's duration (minutes and
// seconds) and the whole seconds between two cards. Every finished edit re-checks the whole
// form; the start button is usable only while nothing is wrong.
class FormSinglePlayerMode : public Form {
  public:
    struct Duracion {
        Ref<InputField> inputMinutes;
        Ref<InputField> inputSeconds;
    };

    static constexpr const char* MINUTES_KEY = "minutes";
    static constexpr const char* SECONDS_KEY = "seconds";
    static constexpr const char* BETWEEN_TIME_KEY = "betweenTime";

    // Set by the screen layout.
    Duracion duracion;
    Ref<InputField> tiempoEntreEnvios;
    Ref<Button> buttonStart;

    void ValidarTodo() override;

    ValidateResult ValidarDuracionMinutos();
    ValidateResult ValidarDuracionSegundos();
    ValidateResult ValidarDuracion();
    ValidateResult ValidarTiempoEntreEnvios();

  protected:
    void Start() override;
    void InitValues() override;
    void HandleChanges() override;
    std::vector<FormInput> GetAllInputs() override;
    std::vector<Validation> GetAllValidations() override;

    // Subscribes one text field: each finished edit re-checks the form, then stores the text.
    void ValidateOnEndEdit(InputField& field, const char* key);
};

}  // namespace Brellix
