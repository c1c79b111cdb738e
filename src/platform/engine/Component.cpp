/*
 * Turns a component's own switch, its object's activity and its destruction into OnEnable and
 * OnDisable calls, and hands destruction and routines to the scene. StartRoutine needs an object
 * that already has a scene.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Scene.h"

namespace Brellix {

Component::~Component() = default;

void Component::SetEnabled(bool value) {
    if (_enabled == value)
        return;
    _enabled = value;
    RefreshEnabled();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _object && _object->ActiveInHierarchy();
}

void Component::RefreshEnabled() {
    if (!_awoken)
        return;
    bool now = IsActiveAndEnabled();
    if (now == _enabledDelivered)
        return;
    // Recorded before the callback: an OnEnable that calls SetEnabled(false) re-enters here, finds
    // true delivered and gets its OnDisable.
    _enabledDelivered = now;
    if (now) {
        OnEnable();
    } else {
        OnDisable();
    }
}

void Component::Destroy() {
    if (_destroyed)
        return;
    if (_object->GetScene()) {
        _object->GetScene()->Destroy(*this);
    } else {
        _destroyed = true;  // never awoken; freed with its object
        RetireRefs();
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    return _routines.Start(_object->GetScene()->Scheduler(), std::move(routine));
}

}  // namespace Brellix
