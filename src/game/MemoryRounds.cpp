#include "game/MemoryRounds.h"

#include "platform/engine/Callback.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Timer.h"

namespace Brellix {

namespace {

// Seconds every module stays dark between two lightings of the show, so one module lit twice
// (not running) reads as two lightings.
constexpr double ShowGap = 0.3;

}  // namespace

void MemoryRounds::SetRules(const TouchJudge::Rules& rules, double showTime) {
    _judge.SetRules(rules);
    _showTime = showTime;
}

TilePlan MemoryRounds::Begin(const GameSettings& settings) {
    _dealer.palette.go = settings.onColors.front();
    SetRules({settings.timeout, settings.anticipation}, settings.showTime);
    Reset();
    return {true, {settings.onColors.front()}, settings.offColor};
}

void MemoryRounds::Deal(const std::vector<int>& modules, const TouchJudge::Rules&, double) {
    if (modules.empty())
        return;
    std::vector<MemoryJudge::Step> sequence;
    for (int k : _dealer.Memory(modules, _judge.Length())) {
        const LinkPeer* peer = _board.PeerOf(k).Get();
        sequence.push_back({k, peer ? peer->Id() : -1});
    }
    _judge.Begin(std::move(sequence));
    ShowNext();
}

void MemoryRounds::ShowNext() {
    if (std::optional<int> k = _judge.NextShown()) {
        _lit = *k;
        _board.Light(*k, _dealer.palette.go);
        Timer::In(_showTime, Callback::Of<&MemoryRounds::ShowOff>(this));
    } else if (_judge.phase() == MemoryJudge::Phase::Showing) {
        _judge.StartRecall(Engine::Current().FrameTime());
        ArmStep();
    }
}

void MemoryRounds::ShowOff() {
    if (_lit > 0)
        _board.PutOut(_lit);
    _lit = 0;
    Timer::In(ShowGap, Callback::Of<&MemoryRounds::ShowNext>(this));
}

void MemoryRounds::ArmStep() {
    // Any module may be touched, and a module is armed for one touch: all of them, every step.
    _board.Arm(_board.ConnectedTiles());
    _hooks.armTimeOut();
}

void MemoryRounds::OnTouch(LinkPeer& peer, TouchJudge::Touch touch) {
    // A step is timed from its arming: the module's light in the show came long before it.
    touch.litSentAt.reset();
    if (const std::uint64_t armed = _board.ArmSend(peer))
        touch.SetArming(peer.DeliveryOf(armed));
    Apply(_judge.OnTouch(touch), &peer);
}

void MemoryRounds::OnTimeOut(double now) {
    const int expected = _judge.Expected();
    Apply(_judge.OnTimeOut(now, expected < 0 || _board.Answered(expected)), nullptr);
}

void MemoryRounds::OnModuleLost(int number) {
    Apply(_judge.OnModuleLost(number), nullptr);
}

void MemoryRounds::Apply(const MemoryJudge::Verdict& verdict, LinkPeer* peer) {
    using Outcome = MemoryJudge::Outcome;
    if (verdict.outcome == Outcome::Ignored)
        return;
    _hooks.record(*verdict.record);
    if (peer && verdict.feedback)
        _board.SendTo(NetCode::Correct, *verdict.feedback, Ref<LinkPeer>(*peer));
    _hooks.showTrail();
    if (verdict.outcome == Outcome::Next) {
        ArmStep();
        return;
    }
    // The round is over, its show too if a dropout ended it there; the next one is scheduled.
    StopShow();
    _lit = 0;
    _hooks.ended();
}

void MemoryRounds::StopShow() {
    Timer::StopIn(Callback::Of<&MemoryRounds::ShowNext>(this));
    Timer::StopIn(Callback::Of<&MemoryRounds::ShowOff>(this));
}

void MemoryRounds::Stop() {
    Clear();
    StopShow();
}

}  // namespace Brellix
