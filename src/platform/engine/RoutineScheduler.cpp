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

void RoutineScheduler::WaitSeconds(Routine::Handle handle, double seconds) {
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
    // A nanosecond below any clock's resolution: frame times that add up to the wait in decimal
    // (ten frames of 0.1 s) may fall short of it in binary, and must not cost a whole frame.
    constexpr double Tolerance = 1e-9;
    return _frameTime - wait.start >= wait.seconds - Tolerance;
}

void RoutineScheduler::ResumeDue() {
    // Waits begun while this phase runs belong to later frames; they queue behind the kept ones.
    // The three lists trade places each frame, so their buffers are reused, not reallocated.
    std::swap(_batch, _waiting);
    _waiting.clear();
    _kept.clear();
    for (auto& wait : _batch) {
        if (wait.life.expired())
            continue;
        if (Due(wait)) {
            Routine::Resume(wait.handle);
        } else {
            _kept.push_back(std::move(wait));
        }
    }
    _batch.clear();
    for (auto& wait : _waiting)
        _kept.push_back(std::move(wait));
    std::swap(_waiting, _kept);
}

void RoutineScheduler::ResumeEndOfFrame() {
    std::vector<Wait> batch = std::exchange(_endOfFrame, {});
    for (auto& wait : batch) {
        if (!wait.life.expired())
            Routine::Resume(wait.handle);
    }
}

}  // namespace Brellix
