#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "game/TouchJudge.h"

namespace Brellix {

// The judge of a duel: two athletes, a colour each, race on the same modules. Each duel lights
// one module in each colour at once, and each lit module has a touch judge of its own, so every
// touch is timed from its own module's lighting by the best clock it has.
//
// A module cannot tell who touched it, so a touch counts for the owner of the colour it showed:
// that player's hit, or that player's false start when it came too soon. A touched module goes
// dark; a touch on a dark module changes nothing. At the time-out the lights still on are misses
// of their owners; a lit module that drops ends as Disconnected for its owner. The duel ends when
// no light is left. Every record carries its player and the duel's number.
class DuelJudge {
  public:
    struct Light {
        int player = 0;  // 1 or 2
        TouchJudge::Target target;
    };
    struct Verdict {
        std::optional<Secuencia> record;        // none: nothing changed
        std::optional<std::uint16_t> feedback;  // the touched module's Correct payload
        bool duelEnded = false;
    };

    void SetRules(TouchJudge::Rules rules) { _rules = rules; }
    // Lights duel `round`, replacing whatever was lit.
    void Arm(const std::vector<Light>& lights, int round);
    void Clear() { _lit.clear(); }
    bool Pending() const { return !_lit.empty(); }
    // The player whose light module `index` shows; 0 when it is dark.
    int OwnerOf(int index) const;

    Verdict OnTouch(const TouchJudge::Touch& touch);
    // The lights still on, as misses, in player order; the duel is over.
    // `answered(index)`: whether module `index` acknowledged its arming (all, when empty).
    std::vector<Secuencia> OnTimeOut(const std::function<bool(int)>& answered = {});
    // Module `index` dropped: its light, if it had one, ends as Disconnected.
    Verdict OnModuleLost(int index);

  private:
    struct Lit {
        int player;
        TouchJudge judge;
    };
    Secuencia Owned(Secuencia record, int player) const;

    TouchJudge::Rules _rules;
    std::vector<Lit> _lit;  // the lights still on, in player order
    int _round = 0;
};

}  // namespace Brellix
