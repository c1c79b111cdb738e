#include "game/AllOutJudge.h"

#include <algorithm>

namespace Brellix {

void AllOutJudge::Arm(const std::vector<TouchJudge::Target>& targets, int round) {
    _round = round;
    _lit.clear();
    for (const TouchJudge::Target& target : targets) {
        TouchJudge& judge = _lit.emplace_back();
        judge.SetRules(_rules);
        judge.Arm(target);
    }
}

AllOutJudge::Verdict AllOutJudge::OnTouch(const TouchJudge::Touch& touch) {
    auto lit = std::find_if(_lit.begin(), _lit.end(), [&](const TouchJudge& judge) {
        return touch.peerId >= 0 && judge.Pending()->peerId == touch.peerId;
    });
    if (lit == _lit.end())
        return {};  // a dark module, or none of the set's
    TouchJudge::Verdict v = lit->OnTouch(touch);
    _lit.erase(lit);
    v.record->round = _round;
    return {v.record, v.feedback, _lit.empty()};
}

std::vector<Secuencia> AllOutJudge::OnTimeOut(const std::function<bool(int)>& answered) {
    std::vector<Secuencia> records;
    for (TouchJudge& judge : _lit) {
        TouchJudge::Verdict v = judge.OnTimeOut(!answered || answered(judge.Pending()->index));
        v.record->round = _round;
        records.push_back(*v.record);
    }
    _lit.clear();
    return records;
}

}  // namespace Brellix
