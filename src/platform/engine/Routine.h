#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Brellix {

class RoutineScheduler;

// A step routine: a C++20 coroutine that runs until it begins a wait and is resumed by the frame
// loop when the wait is over. Move-only; owns its coroutine frame. A routine only runs once a
// component starts it (Component::StartRoutine), and it then belongs to that component.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::weak_ptr<const void> life;  // expires when the routine is stopped or its owner goes
        bool running = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Done() const { return !_handle || _handle.done(); }
    bool Running() const { return _handle && _handle.promise().running; }

    // Resumes a suspended routine; the engine's only way into a coroutine frame.
    static void Resume(Handle handle);

  private:
    friend class RoutineSet;
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle)
            _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

using RoutineId = std::uint64_t;

// The routines one component has started. Stopping a routine never destroys a frame that is
// executing; frames are freed at the next safe point (a later start, or the owner's destruction).
class RoutineSet {
  public:
    RoutineSet() = default;
    RoutineSet(const RoutineSet&) = delete;
    RoutineSet& operator=(const RoutineSet&) = delete;

    // Runs the routine's first step at once (up to its first wait) and keeps it.
    RoutineId Start(RoutineScheduler& scheduler, Routine routine);
    // A stopped routine is never resumed again. Unknown or finished ids are ignored.
    void Stop(RoutineId id);
    void StopAll();
    // Number of routines that have neither finished nor been stopped.
    int ActiveCount() const;

  private:
    struct Entry {
        RoutineId id;
        Routine routine;
        std::shared_ptr<const void> life;
    };
    void Sweep();
    std::vector<Entry> _entries;
    RoutineId _nextId = 0;
};

// Awaitables, for use inside a Routine.

// Resumes in the first frame in which `seconds` have passed on the frame clock.
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after drawing.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resumes in the first frame (delayed-action phase) in which `done()` is true, checked once a
// frame; never inside the call that began the wait. Used for anything that completes outside the
// routine, such as a web request.
struct WaitUntil {
    std::function<bool()> done;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

}  // namespace Brellix
