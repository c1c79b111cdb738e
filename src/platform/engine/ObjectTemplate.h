#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Object.h"

namespace Brellix {

// A template object: a builder that makes a fresh object tree each time it is instantiated.
class ObjectTemplate {
  public:
    using Builder = std::function<void(Object&)>;

    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Builder build)
        : _name(std::move(name)), _build(std::move(build)) {}

    explicit operator bool() const { return static_cast<bool>(_build); }

    // A new detached tree, not yet awoken.
    std::unique_ptr<Object> Make() const;
    // A new tree as the last child of `parent`; awoken at once when the parent is in the scene.
    Object& Instantiate(Object& parent) const { return parent.AddChild(Make()); }

  private:
    std::string _name;
    Builder _build;
};

}  // namespace Brellix
