#pragma once

#include <span>
#include <string>
#include <vector>

#include "results/ResultRow.h"

namespace Brellix {

// The reading of an all-out game, set by set: the order the modules were touched in, each one's
// split (seconds from the set's lighting to its touch, by the module's own clock where it has
// one), the time from the touch before, and the time to clear the set: its greatest split, when
// every module of it was touched right before the time-out: a set with a false start or a wrong
// touch in it is not cleared, nor one with fewer rows than the largest (cut short by the game's
// end).
struct AllOutSummary {
    struct Split {
        int module = 0;
        double split = 0;     // seconds from the lighting
        double interval = 0;  // seconds from the touch before (from the lighting for the first)
    };
    struct Set {
        int round = 0;
        std::vector<Split> touches;  // in touch order
        std::vector<int> missed;     // modules still lit at the time-out
        int faults = 0;              // false starts and wrong touches in the set
        double clearTime = -1;       // -1 when the set was not cleared

        bool Cleared() const { return clearTime >= 0; }
    };
    std::vector<Set> sets;  // in round order

    static AllOutSummary Of(std::span<const ResultRow> rows);

    // The best and the mean clear time of the cleared sets; -1 without one.
    double BestClearTime() const;
    double MeanClearTime() const;

    // "3 series, 2 completas · la más rápida en 00:01.020 · media 00:01.110"
    std::string Text() const;
};

}  // namespace Brellix
