#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace Brellix {

class RoutineScheduler;

// The running object tree: its roots, the live components in the order they were awoken, and
// the objects destroyed this frame whose memory is freed at the end of the frame.
class Scene {
  public:
    explicit Scene(RoutineScheduler& scheduler) : _scheduler(scheduler) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Attaches a detached tree as a new root and awakens it.
    Object& Add(std::unique_ptr<Object> root);
    Object& CreateRoot(std::string name) { return Add(Object::Make(std::move(name))); }

    const std::vector<std::unique_ptr<Object>>& Roots() const { return _roots; }
    Object* FindRoot(std::string_view name) const;

    // Destruction takes effect at once: the subtree's components get OnDisable and OnDestroy
    // (children first), their routines stop, every Ref to them reads empty, and the tree leaves its
    // parent. The memory lives on until FreeDestroyed(), so a component may destroy its own object.
    void Destroy(Object& object);
    // Destroys one component and leaves the rest of its object alone.
    void Destroy(Component& component);
    void DestroyNonSurvivors();
    void DestroyAll();
    void FreeDestroyed();

    // Frame steps over the components that were live when the step began.
    void RunStarts();
    void RunUpdates();
    void RunApplicationQuit();

    RoutineScheduler& Scheduler() const { return _scheduler; }

  private:
    friend class Object;
    void Register(Component& component) { _components.push_back(&component); }
    void DestroySubtree(Object& object);
    void Retire(Component& component);
    std::unique_ptr<Object> Detach(Object& object);

    RoutineScheduler& _scheduler;
    std::vector<std::unique_ptr<Object>> _roots;
    std::vector<std::unique_ptr<Object>> _destroyed;
    std::vector<std::unique_ptr<Component>> _destroyedComponents;
    std::vector<Component*> _components;  // awake order; destroyed entries dropped when freed
};

}  // namespace Brellix
