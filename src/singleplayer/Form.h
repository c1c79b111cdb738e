#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "platform/geometry/Vector2.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Brellix {

// Base of the settings screens in front of a card mode. A concrete form names its inputs and
// checks and keeps the raw text of its inputs in Values(); this base outlines every input that a
// check names, in the success or the error colour, and lists the messages in the error label.
// The first live form is Form::main(), where the card modes read their settings.
class Form : public Component {
  public:
    // One input of the form: its name (also its key in Values()), its control (a text field or a
    // toggle), and the outline effect that constructing it attaches to the control.
    class FormInput {
      public:
        FormInput(std::string name, Selectable& selectable);
        const std::string& name() const { return _name; }
        Ref<Selectable> selectable() const { return _selectable; }
        Ref<Outline> outline() const { return _outline; }

      private:
        std::string _name;
        Ref<Selectable> _selectable;
        Ref<Outline> _outline;
    };

    // The outcome of one check: the inputs it marks, its message (empty on success) and, for a
    // check of a single field that succeeded, the value it read.
    struct ValidateResult {
        explicit ValidateResult(std::vector<std::string> marks) : inputs(std::move(marks)) {}
        const std::vector<std::string> inputs;
        std::string errorMsg;
        std::optional<std::variant<std::int32_t, bool>> value;
    };

    using Validation = std::function<ValidateResult()>;

    // The current form; empty once it has been destroyed.
    static Ref<Form> main();

    const std::map<std::string, std::string>& Values() const { return _values; }
    const std::map<std::string, FormInput>& inputs() const { return _inputs; }
    const std::vector<std::string>& errores() const { return _errores; }
    bool isError() const { return !_errores.empty(); }

    // Runs every check in order, marks the inputs they name and shows the messages.
    virtual void ValidarTodo();
    // Shows the messages of the last pass, one per line, in the error label (when there is one).
    void MostrarErrores();
    // Switches every input's outline off.
    void ResetValidation();

    // Set by the screen layout.
    Ref<Text> labelError;
    Color colorSuccess{0, 1, 0, 1};
    Color colorError{1, 0, 0, 1};
    Vector2 outlineDistance{0, 0};

  protected:
    void Awake() override;
    void Start() override;

    virtual void InitValues() = 0;
    virtual void HandleChanges() = 0;
    virtual std::vector<FormInput> GetAllInputs() = 0;
    virtual std::vector<Validation> GetAllValidations() = 0;

    void SetValue(const std::string& key, std::string text) { _values[key] = std::move(text); }

  private:
    std::map<std::string, std::string> _values;
    std::map<std::string, FormInput> _inputs;
    std::vector<Validation> _validaciones;
    std::vector<std::string> _errores;
};

}  // namespace Brellix
