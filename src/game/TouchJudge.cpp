#include "game/TouchJudge.h"

#include <algorithm>
#include <cmath>

#include "link/TouchReport.h"

namespace Brellix {

namespace {
using Reason = Secuencia::FailReason;
using Kind = TouchJudge::Verdict::Kind;
// Rounding of the stamps and of the report's whole microseconds.
constexpr double Slack = 1e-5;
// Fewer recent round trips than this say nothing of how much they vary.
constexpr int MinRoundTrips = 4;
// How many standard deviations of the recent round trips bound the difference of two return
// legs: on a path whose two directions vary alike, that difference varies as much as a round
// trip does, and 2.25 deviations cover 99 % of it under uniform jitter and 97 % under normal
// jitter, with room for a deviation measured from a few dozen round trips.
constexpr double SpreadsPerBound = 2.25;

// How far the difference of two return legs may be, in ms, from what the recent round trips
// show; `fallback` when they are too few to tell. A few deviations, or half the whole range of
// the round trips where that is wider (delays with a long tail, as a busy machine's), and never
// more than that whole range.
double ReturnLegsBoundMs(const RoundTrips& trips, double fallback) {
    if (trips.count < MinRoundTrips)
        return fallback;
    const double range = trips.maxMs - trips.minMs;
    return std::min(std::max(SpreadsPerBound * trips.spreadMs, range / 2), range);
}

// A one-way loss above this makes a retransmitted touch report likely enough to be bounded.
constexpr double LossWorthBounding = 0.02;

// The touch report may itself have been sent again after a loss, arriving a retransmission
// time-out late, and nothing the hub sees tells. Where the link loses that often, the bound takes
// in one time-out (ENet's: a round trip and four times its variation).
double LostReportMs(const RoundTrips& trips) {
    const double oneWayLoss = 1 - std::sqrt(std::max(0.0, 1 - trips.resentShare));
    if (oneWayLoss <= LossWorthBounding)
        return 0;
    // The copy that got through came back its own way, which varies as the others do.
    return trips.meanMs + 4 * trips.spreadMs + ReturnLegsBoundMs(trips, trips.meanMs);
}

struct HubMeasure {
    double time = 0;
    double uncertaintyMs = 0;
};

// The hub's own measure of a touch reported without the module's clock (docs/link-protocol.md,
// "Which clock times a touch"). The module lit when the arming reached it, and its
// acknowledgement left then; the touch report left at the touch. Both came back the same way, so
// the receipt of the report less the receipt of the acknowledgement is the reaction, give or take
// the difference of two return legs.
std::optional<HubMeasure> HubTimed(const TouchJudge::Touch& touch) {
    // Behind an earlier message nobody has acknowledged, the arming may not even have been
    // handed over yet: the hub does not know when the module lit.
    if (!touch.armSentAt || touch.armBehindUnacknowledged)
        return std::nullopt;
    const double sent = *touch.armSentAt;
    const double resolution = touch.stampResolutionMs;
    const RoundTrips& trips = touch.roundTrips;
    const std::optional<double> handedOver = touch.ArmHandedOverAt();
    if (handedOver && *touch.armAckedAt >= sent && *handedOver <= touch.receivedAt) {
        const double armTripMs = (*touch.armAckedAt - sent) * 1000;
        HubMeasure m;
        m.time = touch.receivedAt - *handedOver;
        m.uncertaintyMs = ReturnLegsBoundMs(trips, armTripMs) + LostReportMs(trips) + resolution;
        if (touch.armTransmissions > 1) {
            // A lost first copy leaves the measure as it is; a lost acknowledgement means the
            // module lit at an earlier copy, up to the arming's round trip beyond a plain one
            // sooner. Which of the two happened is unknown: the bound covers both.
            m.uncertaintyMs += std::max(0.0, armTripMs - (trips.count > 0 ? trips.minMs : 0));
        }
        if (*handedOver > *touch.armAckedAt) {
            // Held behind an earlier message sent again: the module lit when that one's copy
            // arrived, unless only its acknowledgement had been lost and nothing held the
            // arming. The bound covers the second reading too.
            m.uncertaintyMs += (*handedOver - *touch.armAckedAt) * 1000;
        }
        return m;
    }
    // No acknowledgement seen: the round trip is the recent ones' (or the link's own measure).
    HubMeasure m;
    if (trips.count > 0) {
        m.time = touch.receivedAt - sent - trips.meanMs / 1000;
        m.uncertaintyMs = ReturnLegsBoundMs(trips, trips.meanMs) + LostReportMs(trips) + resolution;
    } else if (touch.rttMs > 0) {
        m.time = touch.receivedAt - sent - touch.rttMs / 1000;
        m.uncertaintyMs = touch.rttMs + resolution;  // how much it varies is not known
    } else {
        m.time = touch.receivedAt - sent;  // no round trip measured: nothing to take off
        m.uncertaintyMs = resolution;
    }
    return m;
}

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
    const std::optional<HubMeasure> hub = HubTimed(touch);
    if (hub) {
        s.ackedHubTime = hub->time;
        s.ackedHubUncertaintyMs = hub->uncertaintyMs;
    }
    if (module) {
        s.clock = module->phone ? Secuencia::Clock::Phone : Secuencia::Clock::Module;
        s.time = module->ReactionSeconds();
        s.uncertaintyMs = module->ResolutionMs();
    } else if (hub) {
        s.clock = Secuencia::Clock::Hub;
        s.time = hub->time;
        s.uncertaintyMs = hub->uncertaintyMs;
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
    const std::optional<double> handedOver = touch.ArmHandedOverAt();
    const double waited = handedOver        ? touch.receivedAt - *handedOver
                          : touch.armSentAt ? touch.receivedAt - *touch.armSentAt
                                            : touch.frameTime - target.litAt;
    if (waited > _rules.timeout)
        return {Kind::Judged, Secuencia(target.index, -1, Reason::Timeout), std::nullopt};

    Secuencia s = Timed(touch);
    // A false start is the athlete's: the hub calls one only when every reading of its stamps
    // says so, so an arming perhaps held behind a resent message is also taken as not held.
    const double unheld =
        s.clock == Secuencia::Clock::Hub && handedOver ? *handedOver - *touch.armAckedAt : 0;
    if (_rules.anticipation > 0 && s.time + unheld < _rules.anticipation) {
        s.failReason = Reason::Anticipation;  // the time is kept, for the coach to see
        return {Kind::Judged, s, 0};
    }
    return {Kind::Judged, s, 1};
}

TouchJudge::Verdict TouchJudge::OnTimeOut(bool armingAcknowledged) {
    if (!_pending)
        return {Kind::Ignored, std::nullopt, std::nullopt};
    const int index = _pending->index;
    _pending.reset();
    return {Kind::Judged,
            Secuencia(index, -1, armingAcknowledged ? Reason::Timeout : Reason::Unanswered),
            std::nullopt};
}

}  // namespace Brellix
