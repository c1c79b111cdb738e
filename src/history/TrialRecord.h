#pragma once

#include <string>

#include "game/Secuencia.h"

namespace Brellix {

// One stored trial: a recorded sequence with where its target stood and how it was timed.
// Negative numbers mean unknown, as in Secuencia.
struct TrialRecord {
    int sequence = 0;             // 1, 2, ... in recorded order within its session
    int module = 0;               // the target's module number
    double tileX = 0, tileY = 0;  // the target tile's place on the layout board
    std::string symbol;           // what the target showed: a letter, a number, a colour #RRGGBB
    Secuencia::FailReason status = Secuencia::FailReason::None;
    double timeMs = -1;  // reaction time of a correct touch
    Secuencia::Clock clock = Secuencia::Clock::Frame;
    double frameTimeMs = -1;
    double rttMs = -1;
    double uncertaintyMs = -1;
    double elapsedSeconds = 0;  // since the session started, when it was recorded

    bool correct() const { return status == Secuencia::FailReason::None; }
    bool operator==(const TrialRecord&) const = default;
};

}  // namespace Brellix
