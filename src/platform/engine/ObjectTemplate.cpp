/*
 * Makes a named detached object and lets the builder, if set, fill it.
 */
#include "platform/engine/ObjectTemplate.h"

namespace Brellix {

std::unique_ptr<Object> ObjectTemplate::Make() const {
    auto object = Object::Make(_name);
    if (_build)
        _build(*object);
    return object;
}

}  // namespace Brellix
