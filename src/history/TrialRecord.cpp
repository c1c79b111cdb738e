#include "history/TrialRecord.h"

namespace Brellix {

namespace {

// Seconds as milliseconds, unknown (negative) kept unknown.
double Ms(double seconds) {
    return seconds < 0 ? -1 : seconds * 1000;
}

double Seconds(double ms) {
    return ms < 0 ? -1 : ms / 1000;
}

}  // namespace

TrialRecord TrialRecord::From(const Secuencia& s) {
    TrialRecord t;
    t.module = s.nro;
    t.status = s.failReason;
    // A false start keeps its time too: how early it came is worth knowing.
    const bool timed = s.failReason == Secuencia::FailReason::None ||
                       s.failReason == Secuencia::FailReason::Anticipation;
    t.timeMs = timed ? Ms(s.time) : -1;
    t.clock = s.clock;
    t.frameTimeMs = Ms(s.frameTime);
    t.hubTimeMs = Ms(s.hubTime);
    t.rttMs = s.rttMs;
    t.uncertaintyMs = s.uncertaintyMs;
    t.player = s.player;
    t.set = s.round;
    t.position = s.position;
    t.length = s.length;
    t.virtualModule = s.virtualModule;
    return t;
}

Secuencia TrialRecord::AsSecuencia() const {
    Secuencia s(module, Seconds(timeMs), status);
    s.clock = clock;
    s.frameTime = Seconds(frameTimeMs);
    s.hubTime = Seconds(hubTimeMs);
    s.rttMs = rttMs;
    s.uncertaintyMs = uncertaintyMs;
    s.player = player;
    s.round = set;
    s.position = position;
    s.length = length;
    s.virtualModule = virtualModule;
    return s;
}

}  // namespace Brellix
