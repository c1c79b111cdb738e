#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace Brellix {

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (auto* g = _group.Get())
        g->UnregisterToggle(*this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (auto* old = _group.Get())
        old->UnregisterToggle(*this);
    _group = Ref<ToggleGroup>(group);
    if (group) {
        group->RegisterToggle(*this);
        if (_isOn)
            group->NotifyToggleOn(*this);
    }
}

void Toggle::Set(bool value, bool notify) {
    ToggleGroup* g = _group.Get();
    bool ruled = g && g->Enforces();
    // The only toggle on in a group that forbids switching off stays on.
    if (!value && _isOn && ruled && !g->allowSwitchOff && g->ActiveToggles().size() == 1)
        return;
    if (_isOn == value)
        return;
    _isOn = value;
    if (_isOn && ruled)
        g->NotifyToggleOn(*this, notify);
    ShowGraphic();
    if (notify)
        onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick() {
    if (IsInteractable())
        SetIsOn(!_isOn);
}

void Toggle::ShowGraphic() {
    if (auto* g = graphic.Get())
        g->SetEnabled(_isOn);
}

}  // namespace Brellix
