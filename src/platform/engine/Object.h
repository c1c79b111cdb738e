#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Ref.h"

namespace Brellix {

class Component;
class Scene;

// A node of a screen's tree: a name, ordered children (child order is the sibling index),
// components, and an active flag. Parents own their children; the scene owns the roots.
//
// An object is built detached (Object::Make, AddChild, AddComponent) and becomes part of the
// running application when it is attached to the scene; only then are its components awoken.
class Object final : public Trackable {
  public:
    explicit Object(std::string name) : _name(std::move(name)) {}
    ~Object() override;

    static std::unique_ptr<Object> Make(std::string name) {
        return std::make_unique<Object>(std::move(name));
    }

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    // This object first, then its descendants in tree order (inactive ones too).
    template <class T>
    T* GetComponentInChildren() const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Children.
    Object& AddChild(std::string name) { return AddChild(Make(std::move(name))); }
    Object& AddChild(std::unique_ptr<Object> child);
    Object* Parent() const { return _parent; }
    std::size_t ChildCount() const { return _children.size(); }
    Object& Child(std::size_t index) const { return *_children.at(index); }
    const std::vector<std::unique_ptr<Object>>& Children() const { return _children; }
    int SiblingIndex() const;
    // Direct child by name, or a path of names separated by '/'.
    Object* Find(std::string_view path) const;

    // Showing and hiding.
    void SetActive(bool active);
    bool activeSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;

    // Attached to the running scene (and not destroyed).
    bool InScene() const { return _scene != nullptr && !_destroyed; }
    bool IsDestroyed() const { return _destroyed; }
    Scene* GetScene() const { return _scene; }

    // Survives screen changes (roots only).
    void DontDestroyOnLoad() { _survivesScreenChange = true; }
    bool SurvivesScreenChange() const { return _survivesScreenChange; }

    // Destroys this object, its children and their components (see Scene::Destroy).
    void Destroy();

  private:
    friend class Scene;

    void AttachComponent(std::unique_ptr<Component> component);
    void EnterScene(Scene& scene);  // awakens the subtree, parent first
    void RefreshEnabledInSubtree();
    std::unique_ptr<Object> Release(const Object& child);

    std::string _name;
    Object* _parent = nullptr;  // the owner; outlives this object by construction
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<Object>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _destroyed = false;
    bool _survivesScreenChange = false;
};

}  // namespace Brellix

#include "platform/engine/Component.h"

template <class T, class... Args>
T& Brellix::Object::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
}

template <class T>
T* Brellix::Object::GetComponent() const {
    for (auto& c : _components) {
        if (c->IsDestroyed())
            continue;
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    }
    return nullptr;
}

template <class T>
T* Brellix::Object::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>())
        return t;
    for (auto& child : _children) {
        if (child->IsDestroyed())
            continue;
        if (auto* t = child->GetComponentInChildren<T>())
            return t;
    }
    return nullptr;
}

template <class T>
T* Brellix::Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->_parent) {
        if (auto* t = o->GetComponent<T>())
            return t;
    }
    return nullptr;
}
