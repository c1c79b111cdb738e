#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "game/TouchJudge.h"

namespace Brellix {

// The judge of an all-out set: every module lights at once and each is to be touched once, as
// fast as possible. Each lit module has a touch judge of its own, so every touch is timed from
// its own module's lighting (its split time) by the best clock it has; a touch on a module
// already dark changes nothing. The set ends when every module is dark or at its time-out, which
// records the ones still lit as timed out.
class AllOutJudge {
  public:
    struct Verdict {
        std::optional<Secuencia> record;        // none: the touch changed nothing
        std::optional<std::uint16_t> feedback;  // the touched module's Correct payload
        bool setEnded = false;
    };

    void SetRules(TouchJudge::Rules rules) { _rules = rules; }
    // Lights the set: one target per module, `round` numbering the set's records.
    void Arm(const std::vector<TouchJudge::Target>& targets, int round);
    void Clear() { _lit.clear(); }
    bool Pending() const { return !_lit.empty(); }
    int LitCount() const { return static_cast<int>(_lit.size()); }

    Verdict OnTouch(const TouchJudge::Touch& touch);
    // The records of the modules still lit, in module order; the set is over.
    // `answered(index)`: whether module `index` acknowledged its arming (all, when empty).
    std::vector<Secuencia> OnTimeOut(const std::function<bool(int)>& answered = {});

  private:
    TouchJudge::Rules _rules;
    std::vector<TouchJudge> _lit;  // one per module still lit
    int _round = 0;
};

}  // namespace Brellix
