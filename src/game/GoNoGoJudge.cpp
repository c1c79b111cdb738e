#include "game/GoNoGoJudge.h"

namespace Brellix {

TouchJudge::Verdict GoNoGoJudge::Apply(TouchJudge::Verdict verdict, bool noGo) {
    using Reason = Secuencia::FailReason;
    if (!noGo || verdict.kind != TouchJudge::Verdict::Kind::Judged || !verdict.record)
        return verdict;
    Secuencia& s = *verdict.record;
    switch (s.failReason) {
        case Reason::Timeout:
            s.failReason = Reason::Withheld;
            s.time = -1;
            verdict.feedback.reset();
            break;
        case Reason::None:
        case Reason::Anticipation:
            s.failReason = Reason::Commission;
            verdict.feedback = 0;
            break;
        default:
            break;  // a touch on another module, a dropout: the same as for a go lighting
    }
    return verdict;
}

}  // namespace Brellix
