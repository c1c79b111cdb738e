#include "singleplayer/Form.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace Brellix {

Form::FormInput::FormInput(std::string name, Selectable& selectable)
    : _name(std::move(name)),
      _selectable(selectable),
      _outline(selectable.GetObject().AddComponent<Outline>()) {}

Ref<Form> Form::main() {
    return Engine::Current().Mains().Of<Form>();
}

void Form::Awake() {
    // A form is already current: this screen's form steps aside, the rest of it stays.
    if (!Engine::Current().Mains().Claim(*this))
        Destroy();
}

void Form::Start() {
    _inputs.clear();
    for (FormInput& input : GetAllInputs()) {
        if (Outline* outline = input.outline().Get()) {
            outline->effectDistance = outlineDistance;
            outline->SetEnabled(false);
        }
        std::string name = input.name();
        _inputs.emplace(std::move(name), std::move(input));
    }
    _validaciones = GetAllValidations();
    InitValues();
}

void Form::ValidarTodo() {
    _errores.clear();
    for (const Validation& validation : _validaciones) {
        ValidateResult result = validation();
        for (const std::string& name : result.inputs) {
            auto it = _inputs.find(name);
            if (it == _inputs.end())
                continue;
            if (Outline* outline = it->second.outline().Get()) {
                outline->effectColor = result.errorMsg.empty() ? colorSuccess : colorError;
                outline->SetEnabled(true);
            }
        }
        if (!result.errorMsg.empty())
            _errores.push_back(result.errorMsg);
    }
    MostrarErrores();
}

void Form::MostrarErrores() {
    Text* label = labelError.Get();
    if (!label)
        return;
    std::string joined;
    for (const std::string& message : _errores) {
        if (!joined.empty())
            joined += '\n';
        joined += message;
    }
    label->text = joined;
}

void Form::ResetValidation() {
    for (auto& [name, input] : _inputs) {
        if (Outline* outline = input.outline().Get())
            outline->SetEnabled(false);
    }
}

}  // namespace Brellix
