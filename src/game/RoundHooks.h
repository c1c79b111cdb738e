#pragma once

#include <functional>

#include "records/Secuencia.h"

namespace Brellix {

// What a round that waits on several modules at once asks of the game that holds it.
struct RoundHooks {
    std::function<void(Secuencia)> record;  // keeps a judged sequence
    std::function<void()> showTrail;        // shows the trail of recent sequences
    std::function<void()> armTimeOut;       // the round's time-out, from now
    // The round is over: its time-out stopped, every module at rest, the next round scheduled.
    std::function<void()> ended;
};

}  // namespace Brellix
