#include "game/DuelJudge.h"

#include <algorithm>

namespace Brellix {

void DuelJudge::Arm(const std::vector<Light>& lights, int round) {
    _round = round;
    _lit.clear();
    for (const Light& light : lights) {
        Lit& lit = _lit.emplace_back(Lit{light.player, {}});
        lit.judge.SetRules(_rules);
        lit.judge.Arm(light.target);
    }
}

int DuelJudge::OwnerOf(int index) const {
    for (const Lit& lit : _lit) {
        if (lit.judge.Pending()->index == index)
            return lit.player;
    }
    return 0;
}

Secuencia DuelJudge::Owned(Secuencia record, int player) const {
    record.player = player;
    record.round = _round;
    return record;
}

DuelJudge::Verdict DuelJudge::OnTouch(const TouchJudge::Touch& touch) {
    auto lit = std::find_if(_lit.begin(), _lit.end(), [&](const Lit& l) {
        return touch.peerId >= 0 && l.judge.Pending()->peerId == touch.peerId;
    });
    if (lit == _lit.end())
        return {};  // a dark module
    const int player = lit->player;
    TouchJudge::Verdict v = lit->judge.OnTouch(touch);
    _lit.erase(lit);
    return {Owned(*v.record, player), v.feedback, _lit.empty()};
}

std::vector<Secuencia> DuelJudge::OnTimeOut(const std::function<bool(int)>& answered) {
    std::vector<Secuencia> records;
    for (Lit& lit : _lit) {
        const bool acknowledged = !answered || answered(lit.judge.Pending()->index);
        records.push_back(Owned(*lit.judge.OnTimeOut(acknowledged).record, lit.player));
    }
    _lit.clear();
    return records;
}

DuelJudge::Verdict DuelJudge::OnModuleLost(int index) {
    auto lit = std::find_if(_lit.begin(), _lit.end(),
                            [&](const Lit& l) { return l.judge.Pending()->index == index; });
    if (lit == _lit.end())
        return {};
    Secuencia dropped(index, -1, Secuencia::FailReason::Disconnected);
    const int player = lit->player;
    _lit.erase(lit);
    return {Owned(dropped, player), std::nullopt, _lit.empty()};
}

}  // namespace Brellix
