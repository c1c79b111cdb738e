#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/Component.h"

namespace Brellix {

Scene::~Scene() {
    DestroyAll();
    FreeDestroyed();
}

Object& Scene::Add(std::unique_ptr<Object> root) {
    Object& r = *root;
    _roots.push_back(std::move(root));
    r.EnterScene(*this);
    return r;
}

Object* Scene::FindRoot(std::string_view name) const {
    for (auto& r : _roots) {
        if (r->name() == name)
            return r.get();
    }
    return nullptr;
}

void Scene::Destroy(Object& object) {
    if (object._destroyed)
        return;
    DestroySubtree(object);
    _destroyed.push_back(Detach(object));
}

void Scene::DestroySubtree(Object& object) {
    object._destroyed = true;
    // Children first, the last child first: the reverse of the order they were built in.
    for (std::size_t i = object._children.size(); i-- > 0;) {
        Object& child = *object._children[i];
        if (!child._destroyed)
            DestroySubtree(child);
    }
    for (std::size_t i = object._components.size(); i-- > 0;) {
        Component& c = *object._components[i];
        if (!c._destroyed)
            Retire(c);
    }
    object.RetireRefs();
}

void Scene::Retire(Component& c) {
    c._destroyed = true;
    if (c._awoken) {
        if (c._enabledDelivered) {
            c._enabledDelivered = false;
            c.OnDisable();
        }
        c.OnDestroy();
    }
    c.StopAllRoutines();
    c.RetireRefs();
}

void Scene::Destroy(Component& component) {
    if (component._destroyed)
        return;
    Retire(component);
    auto& list = component._object->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& c) {
        return c.get() == &component;
    });
    if (it == list.end())
        return;
    _destroyedComponents.push_back(std::move(*it));
    list.erase(it);
}

std::unique_ptr<Object> Scene::Detach(Object& object) {
    if (object._parent)
        return object._parent->Release(object);
    auto it = std::find_if(_roots.begin(), _roots.end(),
                           [&](const std::unique_ptr<Object>& o) { return o.get() == &object; });
    if (it == _roots.end())
        return nullptr;
    auto owned = std::move(*it);
    _roots.erase(it);
    return owned;
}

void Scene::DestroyNonSurvivors() {
    // Snapshot: destroying may create or destroy other roots.
    std::vector<Object*> doomed;
    for (auto& r : _roots) {
        if (!r->SurvivesScreenChange())
            doomed.push_back(r.get());
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        Destroy(**it);
}

void Scene::DestroyAll() {
    while (!_roots.empty())
        Destroy(*_roots.back());
}

void Scene::FreeDestroyed() {
    if (_destroyed.empty() && _destroyedComponents.empty())
        return;
    // Freeing may run destructors that destroy more; loop until settled.
    while (!_destroyed.empty() || !_destroyedComponents.empty()) {
        std::erase_if(_components, [](Component* c) { return c->_destroyed; });
        auto objects = std::exchange(_destroyed, {});
        auto components = std::exchange(_destroyedComponents, {});
    }
}

void Scene::RunStarts() {
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *_components[i];
        if (c._started || !c.IsActiveAndEnabled())
            continue;
        c._started = true;
        c.Start();
    }
}

void Scene::RunUpdates() {
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *_components[i];
        if (c._started && c.IsActiveAndEnabled())
            c.Update();
    }
}

void Scene::RunApplicationQuit() {
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *_components[i];
        if (!c._destroyed)
            c.OnApplicationQuit();
    }
}

}  // namespace Brellix
