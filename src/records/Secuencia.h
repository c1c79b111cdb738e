#pragma once

#include <cstdint>

namespace Brellix {

// One recorded sequence of a game: made by the game controller, afterwards only read (the trail of
// recent targets, the results list, the workbook).
struct Secuencia {
    enum class FailReason : std::int32_t {
        None = 0,          // the target was touched
        Timeout = 1,       // nothing touched the target in time
        FailTouch = 2,     // another module was touched while the target was lit
        Anticipation = 3,  // touched faster than a person can react: a false start
        Disconnected = 4,  // the target's module dropped while it was lit
        Replaced = 5,      // manual mode: another tile was lit while this one waited
        // Go/no-go: a no-go lighting left alone until it passed (a correct rejection), or
        // touched (a commission error, its time kept).
        Withheld = 6,
        Commission = 7,
        // The target's module never acknowledged the arming that lit it: nobody knows whether
        // it showed its light, so it is nobody's miss.
        Unanswered = 8,
    };
    // Which clock measured `time`.
    enum class Clock : std::int32_t {
        Frame = 0,   // difference of two frame times (the old way; kept for comparison)
        Hub = 1,     // the hub's link adapter: touch receipt minus the arming's acknowledgement
        Module = 2,  // the module's own measurement, reported with the touch
        Phone = 3,   // a browser pod's own measurement
    };

    Secuencia(int Nro, double Time) : nro(Nro), time(Time) {}
    Secuencia(int Nro, double Time, FailReason fail) : nro(Nro), time(Time), failReason(fail) {}

    // Module number (1..n) of the target; not a running count.
    std::int32_t nro;
    // Reaction time in seconds of a correct touch (and of an anticipation, which is too fast to
    // count); -1 when the sequence failed otherwise.
    double time;
    FailReason failReason = FailReason::None;
    // The set a record belongs to, in a drill that judges several targets at a time (all-out:
    // one record per module of the set, in touch order); -1 elsewhere.
    std::int32_t round = -1;
    // Memory: the step of the round's sequence this record judges (1..length) and that
    // sequence's length; 0 elsewhere.
    std::int32_t position = 0;
    std::int32_t length = 0;
    // A duel's: whose colour the target was lit in (1 or 2); 0 in a game of one athlete.
    std::int32_t player = 0;
    // The target's module was a virtual one (the program's own, played by a virtual athlete),
    // not hardware in front of a person: a demonstration, never the athlete's own trial.
    bool virtualModule = false;

    // Provenance of the time; negative where unknown.
    Clock clock = Clock::Frame;
    double frameTime = -1;  // seconds, the frame-clock measure of the same touch
    // Seconds, touch receipt minus arming send (a whole round trip too long), where known.
    double hubTime = -1;
    // Seconds: the hub clock's own measure (touch receipt minus the arming's acknowledgement)
    // and its bound in ms, where known; kept when another clock timed the touch.
    double ackedHubTime = -1;
    double ackedHubUncertaintyMs = -1;
    double rttMs = -1;          // the module's round-trip time when the touch arrived
    double uncertaintyMs = -1;  // how far `time` may be from the truth
};

}  // namespace Brellix
