#pragma once

#include "game/TouchJudge.h"

namespace Brellix {

// The go/no-go rule laid over the touch judge's verdict. A go lighting is judged as any target
// (hit, time-out, anticipation); a no-go lighting turns the verdicts round: left alone until its
// time passes it is a correct rejection, a touch on it is a commission error (its time kept), and
// a touch that arrives after its time is late for it and counts as left alone.
class GoNoGoJudge {
  public:
    // What `verdict`, given by the touch judge for the pending lighting, means when that
    // lighting was a no-go one. A go lighting's verdict is returned unchanged.
    static TouchJudge::Verdict Apply(TouchJudge::Verdict verdict, bool noGo);
};

}  // namespace Brellix
