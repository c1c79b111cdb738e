#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

namespace Brellix {

class ToggleGroup;

// An on/off switch. `onValueChanged` fires with the new value only when the value changes. In a
// group, switching one toggle on switches the others off, and a group that does not allow
// switching off keeps its last toggle on.
class Toggle : public Selectable {
  public:
    Event<bool> onValueChanged;
    // Shown while the toggle is on (a check mark); optional.
    Ref<Graphic> graphic;

    bool isOn() const { return _isOn; }
    // Stores the value and, when it changed, tells the group and raises onValueChanged.
    void SetIsOn(bool value) { Set(value, true); }
    // The same rules, without raising this toggle's onValueChanged.
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return _group.Get(); }
    // Joins `group` (nullptr leaves the current one). A toggle joining while on switches the
    // group's other toggles off.
    void SetGroup(ToggleGroup* group);

    // A press flips the value (subject to the group's rule) when interactable.
    void OnPointerClick() override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool _isOn = false;
    Ref<ToggleGroup> _group;
};

}  // namespace Brellix
