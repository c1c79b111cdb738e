#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/Ref.h"

namespace Brellix {

// A parameterless action bound to a method and to the object whose method it is. Its key
// identifies the method alone: the same method bound to two objects gives the same key.
class Callback {
  public:
    using Key = std::int32_t;

    template <auto Method, class T>
    static Callback Of(T* target) {
        Callback c;
        c._key = KeyOf<Method>();
        c._owner = static_cast<const Trackable*>(target)->LifeToken();
        c._call = [target] { (target->*Method)(); };
        return c;
    }

    template <auto Method>
    static Key KeyOf() {
        // One tag per method; its address is the method's identity within this program.
        static const char tag = 0;
        auto bits = reinterpret_cast<std::uintptr_t>(&tag);
        return static_cast<Key>(static_cast<std::uint32_t>(bits) ^
                                static_cast<std::uint32_t>(static_cast<std::uint64_t>(bits) >> 32));
    }

    Key GetKey() const { return _key; }
    bool OwnerAlive() const { return _call && !_owner.expired(); }

    // Runs the action unless its object has gone away. Returns whether it ran.
    bool Invoke() const {
        if (!OwnerAlive())
            return false;
        _call();
        return true;
    }

  private:
    Key _key = 0;
    std::weak_ptr<const void> _owner;
    std::function<void()> _call;
};

}  // namespace Brellix
