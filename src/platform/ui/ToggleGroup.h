#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Brellix {

class Toggle;

// Makes its toggles exclusive: at most one is on. Unless `allowSwitchOff` is set, the toggle
// that is on cannot be switched off by itself, and when the group starts with none on, its first
// toggle is switched on.
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    // Members in the order they joined.
    std::vector<Toggle*> Toggles() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    bool AnyTogglesOn() const;
    // Switches every member off (allowed even when switching off is not).
    void SetAllTogglesOff();

    // Called by Toggle.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(const Toggle& toggle);
    // `toggle` was switched on: the others go off, raising their events.
    void NotifyToggleOn(const Toggle& toggle, bool notify = true);
    // Whether the group's rule applies now (enabled and shown).
    bool Enforces() const { return IsActiveAndEnabled(); }

  protected:
    // Puts the group in a valid state: one toggle on unless switching off is allowed.
    void Start() override;

  private:
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace Brellix
