#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace Brellix {

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (auto& t : _toggles) {
        if (auto* toggle = t.Get())
            out.push_back(toggle);
    }
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles()) {
        if (t->isOn())
            out.push_back(t);
    }
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

bool ToggleGroup::AnyTogglesOn() const {
    return GetFirstActiveToggle() != nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    bool saved = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : Toggles())
        t->SetIsOn(false);
    allowSwitchOff = saved;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    for (auto& t : _toggles) {
        if (t.Get() == &toggle)
            return;
    }
    _toggles.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(const Toggle& toggle) {
    std::erase_if(_toggles, [&](const Ref<Toggle>& t) { return t.Is(&toggle) || !t; });
}

void ToggleGroup::NotifyToggleOn(const Toggle& toggle, bool notify) {
    for (Toggle* t : Toggles()) {
        if (t == &toggle || !t->isOn())
            continue;
        // Allowed even when switching off is not: `toggle` is on.
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::Start() {
    auto on = ActiveToggles();
    if (on.empty()) {
        auto all = Toggles();
        if (!allowSwitchOff && !all.empty())
            all.front()->SetIsOn(true);
    } else if (on.size() > 1) {
        NotifyToggleOn(*on.front());
    }
}

}  // namespace Brellix
