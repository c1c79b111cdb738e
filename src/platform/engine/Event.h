#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Ref.h"

namespace Brellix {

// An outward notification. Listeners run in the order they were added; a listener added twice
// runs twice; a listener whose owner has been destroyed is skipped. Listeners added while the
// event is firing wait for the next firing.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    void AddListener(const Trackable& owner, Listener listener) {
        _listeners.push_back({owner.LifeToken(), std::move(listener)});
    }

    void RemoveAllListeners() { _listeners.clear(); }

    // Number of listeners whose owner is still alive.
    int ListenerCount() const {
        int n = 0;
        for (auto& l : _listeners)
            n += l.owner.expired() ? 0 : 1;
        return n;
    }

    void Invoke(Args... args) const {
        // Copy first: a listener may add listeners, remove them all, or destroy this event's owner.
        auto snapshot = _listeners;
        for (auto& l : snapshot) {
            if (l.owner.expired())
                continue;
            l.fn(args...);
        }
    }

  private:
    struct Entry {
        std::weak_ptr<const void> owner;
        Listener fn;
    };
    std::vector<Entry> _listeners;
};

}  // namespace Brellix
