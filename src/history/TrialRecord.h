#pragma once

#include <string>

#include "records/Secuencia.h"

namespace Brellix {

// One stored trial: a recorded sequence with where its target stood and how it was timed.
// Negative numbers mean unknown, as in Secuencia.
struct TrialRecord {
    int sequence = 0;             // 1, 2, ... in recorded order within its session
    int module = 0;               // the target's module number
    double tileX = 0, tileY = 0;  // the target tile's place on the layout board
    std::string symbol;           // what the target showed: a letter, a number, a colour #RRGGBB
    Secuencia::FailReason status = Secuencia::FailReason::None;
    double timeMs = -1;  // reaction time of a correct touch
    Secuencia::Clock clock = Secuencia::Clock::Frame;
    double frameTimeMs = -1;  // the frame clock's measure of the same touch
    double hubTimeMs = -1;    // the hub stamps' measure of it
    double rttMs = -1;
    double uncertaintyMs = -1;
    double elapsedSeconds = 0;  // since the session started, when it was recorded
    int player = 0;             // a duel's: whose light it was (1 or 2); 0 in a game of one
    // The set of a drill that judges several lights at a time (all-out set, memory round, duel),
    // 1, 2, ... across the game; -1 elsewhere. A memory step's place in its round's sequence
    // (1..length) and that sequence's length; 0 elsewhere.
    int set = -1;
    int position = 0;
    int length = 0;
    bool virtualModule = false;  // played on a virtual module, not by the athlete

    // A correct touch, the only outcome with a reaction time.
    bool correct() const { return status == Secuencia::FailReason::None; }
    // What the drill asked was done: a correct touch, or a no-go lighting let pass (which has no
    // time). Accuracy counts these.
    bool right() const { return correct() || status == Secuencia::FailReason::Withheld; }

    // The recorded sequence's outcome, time and provenance (what the game knows of the trial).
    static TrialRecord From(const Secuencia& secuencia);
    // The sequence as the results list and the workbook show it.
    Secuencia AsSecuencia() const;
    bool operator==(const TrialRecord&) const = default;
};

}  // namespace Brellix
