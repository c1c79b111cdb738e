#include "game/DuelRounds.h"

namespace Brellix {

TilePlan DuelRounds::Begin(const GameSettings& settings) {
    _dealer.palette.players = settings.playerColors;
    Reset();
    return {true, {settings.playerColors[0]}, settings.offColor};
}

void DuelRounds::Deal(const std::vector<int>& modules, const TouchJudge::Rules& rules, double now) {
    const std::vector<SequenceDealer::Lit> lit = _dealer.Duel(modules, _duels + 1);
    if (lit.empty())
        return;
    _board.Show(lit);
    // Only the lit modules are armed: a dark one has no touch to report.
    std::vector<int> armed;
    std::vector<DuelJudge::Light> lights;
    for (const SequenceDealer::Lit& light : lit) {
        armed.push_back(light.module);
        const LinkPeer* p = _board.PeerOf(light.module).Get();
        lights.push_back({light.player, {light.module, p ? p->Id() : -1, now}});
    }
    _board.Arm(armed);
    _judge.SetRules(rules);
    _judge.Arm(lights, _duels + 1);
    _hooks.armTimeOut();
}

void DuelRounds::OnTouch(LinkPeer& peer, TouchJudge::Touch touch) {
    if (const std::uint64_t armed = _board.ArmSend(peer))
        touch.SetArming(peer.DeliveryOf(armed));
    DuelJudge::Verdict v = _judge.OnTouch(touch);
    if (!v.record)
        return;  // a dark module
    _hooks.record(*v.record);
    if (v.feedback)
        _board.SendTo(NetCode::Correct, *v.feedback, Ref<LinkPeer>(peer));
    _board.PutOut(v.record->nro);  // a touched module goes dark
    Judged(v);
}

void DuelRounds::OnModuleLost(int number) {
    DuelJudge::Verdict v = _judge.OnModuleLost(number);
    if (!v.record)
        return;
    _hooks.record(*v.record);
    Judged(v);
}

void DuelRounds::Judged(const DuelJudge::Verdict& verdict) {
    _hooks.showTrail();
    if (verdict.duelEnded)
        EndDuel();
}

void DuelRounds::OnTimeOut(double) {
    if (!_judge.Pending())
        return;
    for (const Secuencia& s : _judge.OnTimeOut([&](int k) { return _board.Answered(k); }))
        _hooks.record(s);
    EndDuel();
}

void DuelRounds::EndDuel() {
    ++_duels;
    _judge.Clear();
    _hooks.ended();
}

}  // namespace Brellix
