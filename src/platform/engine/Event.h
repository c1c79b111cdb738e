#pragma once

#include <concepts>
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

    // Listeners of owners that are gone are let go here, with whatever they captured: a
    // long-lived event that a screen listens to each time it is entered stays as long as the
    // owners that are alive.
    void AddListener(const Trackable& owner, Listener listener) {
        std::vector<Entry>& listeners = Mutable();
        std::erase_if(listeners, [](const Entry& e) { return e.owner.expired(); });
        listeners.push_back({owner.LifeToken(), std::move(listener)});
    }

    // A method of the owner itself, `event.AddListener(*this, &Panel::ShowResults)`: called only
    // while the owner lives, so nothing else needs to be captured.
    template <std::derived_from<Trackable> Owner, class... Params>
    requires std::invocable<void (Owner::*)(Params...), Owner&, Args...>
    void AddListener(Owner& owner, void (Owner::*method)(Params...)) {
        AddListener(owner, [&owner, method](Args... args) { (owner.*method)(args...); });
    }

    void RemoveAllListeners() { _listeners.reset(); }

    // Number of listeners whose owner is still alive.
    int ListenerCount() const {
        int n = 0;
        if (_listeners)
            for (auto& l : *_listeners)
                n += l.owner.expired() ? 0 : 1;
        return n;
    }

    void Invoke(Args... args) const {
        // Hold the list itself: a listener may add listeners, remove them all, or destroy this
        // event's owner, and a change made while firing goes to a copy (see Mutable).
        std::shared_ptr<const std::vector<Entry>> firing = _listeners;
        if (!firing)
            return;
        for (auto& l : *firing) {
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
    // The list to change: copied first when a firing holds it, so firing never costs a copy.
    std::vector<Entry>& Mutable() {
        if (!_listeners)
            _listeners = std::make_shared<std::vector<Entry>>();
        else if (_listeners.use_count() > 1)
            _listeners = std::make_shared<std::vector<Entry>>(*_listeners);
        return *_listeners;
    }
    std::shared_ptr<std::vector<Entry>> _listeners;
};

}  // namespace Brellix
