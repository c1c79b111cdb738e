#include "platform/engine/RoutineScheduler.h"

#include <utility>

namespace Brellix {

RoutineScheduler::Wait RoutineScheduler::MakeWait(Routine::Handle handle) const {
    Wait wait;
    wait.handle = handle;
    wait.life = handle.promise().life;
    wait.start = _frameTime;
    return wait;
}

void RoutineScheduler::WaitSeconds(Routine::Handle handle, float seconds) {
    Wait wait = MakeWait(handle);
    wait.seconds = seconds;
    _waiting.push_back(std::move(wait));
}

void RoutineScheduler::WaitUntil(Routine::Handle handle, std::function<bool()> done) {
    Wait wait = MakeWait(handle);
    wait.done = std::move(done);
    _waiting.push_back(std::move(wait));
}

void RoutineScheduler::WaitEndOfFrame(Routine::Handle handle) {
    _endOfFrame.push_back(MakeWait(handle));
}

bool RoutineScheduler::Due(const Wait& wait) const {
    if (wait.done)
        return wait.done();
    return _frameTime - wait.start >= wait.seconds;
}

void RoutineScheduler::ResumeDue() {
    // Waits begun while this phase runs belong to later frames; they queue behind the kept ones.
    std::vector<Wait> batch = std::exchange(_waiting, {});
    std::vector<Wait> kept;
    kept.reserve(batch.size());
    for (auto& wait : batch) {
        if (wait.life.expired())
            continue;
        if (Due(wait)) {
            Routine::Resume(wait.handle);
        } else {
            kept.push_back(std::move(wait));
        }
    }
    for (auto& wait : _waiting)
        kept.push_back(std::move(wait));
    _waiting = std::move(kept);
}

void RoutineScheduler::ResumeEndOfFrame() {
    std::vector<Wait> batch = std::exchange(_endOfFrame, {});
    for (auto& wait : batch) {
        if (!wait.life.expired())
            Routine::Resume(wait.handle);
    }
}

}  // namespace Brellix
