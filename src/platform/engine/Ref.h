#pragma once

#include <memory>
#include <type_traits>

namespace Brellix {

// Base of everything a Ref<T> can point at. The life token is released when the thing is
// destroyed (or earlier, when the engine retires it), and every Ref to it then reads as empty.
class Trackable {
  public:
    Trackable() : _life(std::make_shared<char>(0)) {}
    virtual ~Trackable() = default;
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    std::weak_ptr<const void> LifeToken() const { return _life; }

  protected:
    // Makes every Ref to this read as empty from now on; the memory stays valid until deletion.
    void RetireRefs() { _life.reset(); }

  private:
    std::shared_ptr<const void> _life;
};

// A weak reference: never owns, reads as empty once its target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target) {
        if (target)
            _life = static_cast<const Trackable*>(target)->LifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _life(other.Token()), _ptr(other.Raw()) {}

    // The target, or nullptr once it is gone.
    T* Get() const { return _life.expired() ? nullptr : _ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Same target, alive or not (compares identity, not liveness).
    bool Is(const T* target) const { return _ptr == target; }
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }

    std::weak_ptr<const void> Token() const { return _life; }
    T* Raw() const { return _ptr; }

  private:
    std::weak_ptr<const void> _life;
    T* _ptr = nullptr;
};

// Downcast of a Ref, empty when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace Brellix
