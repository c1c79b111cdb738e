#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace Brellix {

class Object;
class Scene;

// A piece of behaviour or state on an Object. The engine calls the life-cycle steps below in a
// fixed order (docs/engine.md); subclasses override the ones they need.
class Component : public Trackable {
  public:
    ~Component() override;

    Object& GetObject() const { return *_object; }

    // The per-frame switch: a disabled component gets no Update and no Start.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return _destroyed; }
    // Destroys this component only; its object and the other components stay.
    void Destroy();

    template <class T>
    T* GetComponent() const;

    // Starts a routine owned by this component: it ends when stopped or when this is destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id) { _routines.Stop(id); }
    void StopAllRoutines() { _routines.StopAll(); }
    int ActiveRoutineCount() const { return _routines.ActiveCount(); }

  protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

  private:
    friend class Object;
    friend class Scene;

    // Delivers OnEnable/OnDisable when the effective state changed since the last delivery.
    void RefreshEnabled();

    Object* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _destroyed = false;
    bool _enabledDelivered = false;
    RoutineSet _routines;
};

}  // namespace Brellix

#include "platform/engine/Object.h"

template <class T>
T* Brellix::Component::GetComponent() const {
    return _object->GetComponent<T>();
}
