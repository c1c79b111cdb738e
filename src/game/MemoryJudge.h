#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/TouchJudge.h"

namespace Brellix {

// The judge of the sequence-memory drill, without any link or clock of its own. A round shows a
// sequence of modules lit one after the other and then expects them touched in the same order;
// the first round is FirstLength steps long and each won round makes the next one a step longer.
// A lost round (a wrong module, a time-out, a false start) keeps the length for the next.
//
// Touches during the show are ignored: the modules are not armed then, and the athlete is still
// watching. In the recall every step is judged by a touch judge of its own, timed from its arming:
// the end of the show for the first step, the judging of the touch before for the others (the hub
// arms every module again as it judges a touch). Every judged step is one record, carrying its
// round, its position in the sequence and the sequence's length.
class MemoryJudge {
  public:
    static constexpr int FirstLength = 3;

    // One step of a sequence: the module to touch and the link peer that reaches it.
    struct Step {
        int index = -1;   // module number (1..n)
        int peerId = -1;  // -1 when no peer reaches it
    };
    enum class Phase { Idle, Showing, Recall };
    enum class Outcome {
        Ignored,  // nothing changed
        Next,     // a right step: the next one is expected, armed in the touch's frame
        Won,      // the last step was right: the round is over, the next is a step longer
        Lost,     // a wrong module, a time-out or a false start ended the round
        Dropped,  // a module the round still needed dropped: the round is over, its length kept
    };
    struct Verdict {
        Outcome outcome = Outcome::Ignored;
        std::optional<Secuencia> record;
        // The Correct payload for the touched module (1 right, 0 wrong); none without a touch.
        std::optional<std::uint16_t> feedback;
    };

    void SetRules(TouchJudge::Rules rules) { _rules = rules; }
    // A new game: the next round is the first, FirstLength steps long.
    void Reset();

    Phase phase() const { return _phase; }
    bool Pending() const { return _phase != Phase::Idle; }
    // The length of the round under way, or of the next one.
    int Length() const { return _length; }
    int RoundsEnded() const { return _roundsEnded; }
    const std::vector<Step>& Sequence() const { return _sequence; }
    // The expected step's module in the recall; -1 otherwise.
    int Expected() const;

    // Starts the next round's show with `sequence` (Length() steps).
    void Begin(std::vector<Step> sequence);
    // The show, one call per lighting: the next module to light, or none once all were shown.
    std::optional<int> NextShown();
    // The show is over: the first step is armed at frame time `armedAt`.
    void StartRecall(double armedAt);

    Verdict OnTouch(const TouchJudge::Touch& touch);
    // The expected step's time-out, run at frame time `now`. One armed less than the time-out
    // ago belongs to a step judged since (its time-out was left behind) and changes nothing.
    // `expectedAnswered` false: the expected module never acknowledged its arming, or has gone
    // silent, and the round ends as the module's fault, never as the athlete's time-out.
    Verdict OnTimeOut(double now, bool expectedAnswered = true);
    // Module `index` dropped: the round ends when a step still to come needs it.
    Verdict OnModuleLost(int index);
    // The round under way is let go, unrecorded (the game ended or paused).
    void Clear();

  private:
    Secuencia Stamped(Secuencia record, int position) const;
    Verdict EndRound(Outcome outcome, Secuencia record, std::optional<std::uint16_t> feedback);

    TouchJudge::Rules _rules;
    Phase _phase = Phase::Idle;
    std::vector<Step> _sequence;
    std::size_t _shown = 0;  // lightings of the show so far
    std::size_t _step = 0;   // the expected step in the recall
    double _armedAt = 0;     // frame time the expected step was armed
    int _length = FirstLength;
    int _roundsEnded = 0;
};

}  // namespace Brellix
