#include "game/AllOutRounds.h"

namespace Brellix {

TilePlan AllOutRounds::Begin(const GameSettings& settings) {
    _dealer.palette.go = settings.onColors.front();
    Reset();
    return {true, {settings.onColors.front()}, settings.offColor};
}

void AllOutRounds::Deal(const std::vector<int>& tiles, const TouchJudge::Rules& rules, double now) {
    if (tiles.empty())
        return;
    std::vector<TouchJudge::Target> targets;
    for (int k : tiles) {
        _board.Light(k, _dealer.palette.go);
        const LinkPeer* p = _board.PeerOf(k).Get();
        targets.push_back({k, p ? p->Id() : -1, now});
    }
    _board.Arm(tiles);
    _judge.SetRules(rules);
    _judge.Arm(targets, _sets + 1);
    _hooks.armTimeOut();
}

void AllOutRounds::OnTouch(LinkPeer& peer, TouchJudge::Touch touch) {
    if (const std::uint64_t armed = _board.ArmSend(peer))
        touch.SetArming(peer.DeliveryOf(armed));
    AllOutJudge::Verdict v = _judge.OnTouch(touch);
    if (!v.record)
        return;  // a module already dark
    _hooks.record(*v.record);
    if (v.feedback)
        _board.SendTo(NetCode::Correct, *v.feedback, Ref<LinkPeer>(peer));
    _board.PutOut(v.record->nro);  // a touched module goes dark
    _hooks.showTrail();
    if (v.setEnded)
        EndSet();
}

void AllOutRounds::OnTimeOut(double) {
    if (!_judge.Pending())
        return;
    for (const Secuencia& s : _judge.OnTimeOut([&](int k) { return _board.Answered(k); }))
        _hooks.record(s);
    EndSet();
}

void AllOutRounds::EndSet() {
    ++_sets;
    _judge.Clear();
    _hooks.ended();
}

}  // namespace Brellix
