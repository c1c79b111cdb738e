#pragma once

#include <any>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/engine/Ref.h"

namespace Brellix {

// The one live instance of each long-lived component a program has only one of (the delayed
// actions' Timer, the link's UDPConnection, the single-player Form: their `main()`). The engine
// keeps them, so none outlives the engine it ran in and a new engine starts with none.
class MainInstances {
  public:
    // The instance of T, or empty (also once it has been destroyed).
    template <class T>
    Ref<T> Of() const {
        auto it = _instances.find(std::type_index(typeid(T)));
        return it == _instances.end() ? Ref<T>() : std::any_cast<Ref<T>>(it->second);
    }

    // Makes `candidate` the instance of T unless another one is alive: the first one stays in
    // charge. Whether `candidate` is (now) the instance.
    template <class T>
    bool Claim(T& candidate) {
        const Ref<T> current = Of<T>();
        if (current && !current.Is(&candidate))
            return false;
        _instances[std::type_index(typeid(T))] = Ref<T>(candidate);
        return true;
    }

  private:
    std::unordered_map<std::type_index, std::any> _instances;
};

}  // namespace Brellix
