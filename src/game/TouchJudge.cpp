#include "game/TouchJudge.h"

#include "link/TouchReport.h"

namespace Brellix {

namespace {
using Reason = Secuencia::FailReason;
using Kind = TouchJudge::Verdict::Kind;
// Rounding of the stamps and of the report's whole microseconds.
constexpr double Slack = 1e-5;
}  // namespace

Secuencia TouchJudge::Timed(const Touch& touch) const {
    const Target& target = *_pending;
    Secuencia s(target.index, 0.0);
    s.frameTime = touch.frameTime - target.litAt;
    s.rttMs = touch.rttMs;
    if (touch.armSentAt)
        s.hubTime = touch.receivedAt - *touch.armSentAt;
    auto module = TouchReport::Decode(touch.payload);
    // The module lit after its colour (or, without one, its arming) left and reported after the
    // touch: a measurement longer than what the hub's stamps enclose cannot be true, and the
    // hub's own measure is used.
    const double enclosed =
        touch.armSentAt && touch.litSentAt && *touch.litSentAt < *touch.armSentAt
            ? touch.receivedAt - *touch.litSentAt
            : s.hubTime;
    if (module && s.hubTime >= 0 &&
        module->ReactionSeconds() >
            enclosed + (touch.stampResolutionMs + module->ResolutionMs()) / 1000 + Slack)
        module.reset();
    if (module) {
        s.clock = module->phone ? Secuencia::Clock::Phone : Secuencia::Clock::Module;
        s.time = module->ReactionSeconds();
        s.uncertaintyMs = module->ResolutionMs();
    } else if (touch.armSentAt) {
        s.clock = Secuencia::Clock::Hub;
        s.time = s.hubTime;
        // The report left the module somewhere in the last half round trip.
        s.uncertaintyMs = (touch.rttMs > 0 ? touch.rttMs / 2 : 0) + touch.stampResolutionMs;
    } else {
        s.clock = Secuencia::Clock::Frame;
        s.time = s.frameTime;
        s.uncertaintyMs = -1;  // a frame apart at least; nothing bounds it better
    }
    return s;
}

TouchJudge::Verdict TouchJudge::OnTouch(const Touch& touch) {
    if (!_pending)
        return {Kind::SwitchOff, std::nullopt, std::nullopt};
    const Target target = *_pending;
    _pending.reset();
    if (touch.peerId < 0 || touch.peerId != target.peerId)
        return {Kind::Judged, Secuencia(target.index, -1, Reason::FailTouch), 0};

    // Late by the adapter's own stamps: the frame loop may have stalled while the report waited,
    // so it is judged by when it arrived, not by when the time-out got to run.
    const double waited =
        touch.armSentAt ? touch.receivedAt - *touch.armSentAt : touch.frameTime - target.litAt;
    if (waited > _rules.timeout)
        return {Kind::Judged, Secuencia(target.index, -1, Reason::Timeout), std::nullopt};

    Secuencia s = Timed(touch);
    if (_rules.anticipation > 0 && s.time < _rules.anticipation) {
        s.failReason = Reason::Anticipation;  // the time is kept, for the coach to see
        return {Kind::Judged, s, 0};
    }
    return {Kind::Judged, s, 1};
}

TouchJudge::Verdict TouchJudge::OnTimeOut() {
    if (!_pending)
        return {Kind::Ignored, std::nullopt, std::nullopt};
    const int index = _pending->index;
    _pending.reset();
    return {Kind::Judged, Secuencia(index, -1, Reason::Timeout), std::nullopt};
}

}  // namespace Brellix
