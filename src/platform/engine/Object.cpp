/*
 * Keeps the ownership tree and carries objects from detached to live. Outside a scene, added
 * components and children are only stored, and EnterScene later walks the subtree to awaken them;
 * inside one, they are awoken as they are added. Destruction goes through the scene once one is
 * set, otherwise the object leaves its parent directly.
 */
#include "platform/engine/Object.h"

#include <algorithm>

#include "platform/engine/Scene.h"

namespace Brellix {

Object::~Object() {
    // Children before the parent's components, so nothing outlives what it points up to.
    _children.clear();
    _components.clear();
}

void Object::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._object = this;
    _components.push_back(std::move(component));
    if (InScene()) {
        _scene->Register(c);
        c._awoken = true;
        c.Awake();
        c.RefreshEnabled();
    }
}

Object& Object::AddChild(std::unique_ptr<Object> child) {
    Object& c = *child;
    c._parent = this;
    _children.push_back(std::move(child));
    if (InScene())
        c.EnterScene(*_scene);
    return c;
}

void Object::EnterScene(Scene& scene) {
    _scene = &scene;
    // Indexes, not iterators: an Awake may add components or children.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        // A component added by an earlier Awake was already awoken by AttachComponent, because
        // _scene is set by then; this keeps it from waking twice.
        if (c._awoken || c._destroyed)
            continue;
        scene.Register(c);
        c._awoken = true;
        c.Awake();
        c.RefreshEnabled();
        if (_destroyed)
            return;
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        Object& child = *_children[i];
        // Likewise, a child added during an Awake has already entered through AddChild.
        if (child._scene == nullptr && !child._destroyed)
            child.EnterScene(scene);
        if (_destroyed)
            return;
    }
}

// Counts every child still in the parent's list, destroyed ones included.
int Object::SiblingIndex() const {
    if (!_parent)
        return 0;
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<Object>& o) { return o.get() == this; });
    return static_cast<int>(it - siblings.begin());
}

// For "a/b" the first pass looks for "a" and the second for "b" below it. An empty path returns
// this object, and the first live child wins among equal names.
Object* Object::Find(std::string_view path) const {
    const Object* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Object* next = nullptr;
        for (auto& child : current->_children) {
            if (!child->_destroyed && child->_name == head) {
                next = child.get();
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(current);
}

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->_parent) {
        if (!o->_activeSelf)
            return false;
    }
    return true;
}

void Object::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    // Under an inactive ancestor the effective state does not change, so the components stay
    // silent.
    RefreshEnabledInSubtree();
}

void Object::RefreshEnabledInSubtree() {
    for (std::size_t i = 0; i < _components.size(); ++i)
        _components[i]->RefreshEnabled();
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->RefreshEnabledInSubtree();
}

std::unique_ptr<Object> Object::Release(const Object& child) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [&](const std::unique_ptr<Object>& o) { return o.get() == &child; });
    if (it == _children.end())
        return nullptr;
    // Taken out before the erase, which would otherwise delete the child; the caller now owns it.
    auto owned = std::move(*it);
    _children.erase(it);
    owned->_parent = nullptr;
    return owned;
}

void Object::Destroy() {
    if (_destroyed)
        return;
    if (_scene) {
        _scene->Destroy(*this);
        return;
    }
    // Never attached: nothing was awoken, so it can go at once.
    _destroyed = true;
    // The returned owner is dropped here, which deletes this object, so no member may be touched
    // afterwards. A detached root is only marked, and its holder frees it.
    if (_parent)
        _parent->Release(*this);
}

}  // namespace Brellix
