#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Routine.h"

namespace Brellix {

// Keeps suspended routines and resumes them at their phase of the frame, in the order they
// began waiting. A routine whose life has expired (stopped, or its owner destroyed) is dropped
// without being touched.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const double& frameTime) : _frameTime(frameTime) {}

    void WaitSeconds(Routine::Handle handle, double seconds);
    void WaitUntil(Routine::Handle handle, std::function<bool()> done);
    void WaitEndOfFrame(Routine::Handle handle);

    // Delayed-action phase: resumes the timed and conditional waits that are due.
    void ResumeDue();
    // End-of-frame phase.
    void ResumeEndOfFrame();

    int WaitingCount() const { return static_cast<int>(_waiting.size() + _endOfFrame.size()); }

  private:
    struct Wait {
        Routine::Handle handle;
        std::weak_ptr<const void> life;
        double start = 0;
        double seconds = 0;
        std::function<bool()> done;  // set for conditional waits
    };
    Wait MakeWait(Routine::Handle handle) const;
    bool Due(const Wait& wait) const;

    const double& _frameTime;
    std::vector<Wait> _waiting;
    std::vector<Wait> _batch, _kept;  // ResumeDue's working lists, kept for their buffers
    std::vector<Wait> _endOfFrame;
};

}  // namespace Brellix
