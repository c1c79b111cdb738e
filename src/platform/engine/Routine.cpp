/*
 * Runs a component's coroutines and ties each to a life token. The entry holds the strong
 * reference and the promise a weak one, which the scheduler checks before it resumes a wait.
 * Stopping therefore just drops the token, and Sweep frees the frame.
 */
#include "platform/engine/Routine.h"

#include <algorithm>

#include "platform/engine/RoutineScheduler.h"

namespace Brellix {

void Routine::Resume(Handle handle) {
    // The destructor clears the flag even when the routine throws, since unhandled_exception
    // rethrows.
    struct RunningFlag {
        bool& flag;
        explicit RunningFlag(bool& f) : flag(f) { flag = true; }
        ~RunningFlag() { flag = false; }
    } running(handle.promise().running);
    handle.resume();
}

RoutineId RoutineSet::Start(RoutineScheduler& scheduler, Routine routine) {
    Sweep();
    auto life = std::make_shared<char>(0);
    auto& promise = routine._handle.promise();
    promise.scheduler = &scheduler;
    promise.life = life;
    RoutineId id = ++_nextId;
    // This copy outlives the move below and stays usable if the first step starts or stops
    // routines and reshapes _entries.
    auto handle = routine._handle;
    _entries.push_back({id, std::move(routine), std::move(life)});
    Routine::Resume(handle);
    return id;
}

void RoutineSet::Stop(RoutineId id) {
    for (auto& e : _entries) {
        if (e.id == id)
            e.life.reset();
    }
    Sweep();  // a stopped routine's frame (and what it holds, such as a transfer) goes now
}

void RoutineSet::StopAll() {
    for (auto& e : _entries)
        e.life.reset();
    Sweep();
}

int RoutineSet::ActiveCount() const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) {
        return e.life && !e.routine.Done();
    }));
}

// A routine that stops itself is still executing, so its entry stays, without a token, until a
// later sweep.
void RoutineSet::Sweep() {
    std::erase_if(_entries, [](const Entry& e) {
        return !e.routine.Running() && (!e.life || e.routine.Done());
    });
}

void WaitForSeconds::await_suspend(Routine::Handle handle) const {
    handle.promise().scheduler->WaitSeconds(handle, seconds);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle handle) const {
    handle.promise().scheduler->WaitEndOfFrame(handle);
}

void WaitUntil::await_suspend(Routine::Handle handle) const {
    handle.promise().scheduler->WaitUntil(handle, done);
}

}  // namespace Brellix
