#include "results/AllOutSummary.h"

#include <algorithm>

#include "results/ClockText.h"

namespace Brellix {

AllOutSummary AllOutSummary::Of(std::span<const ResultRow> rows) {
    AllOutSummary summary;
    for (const ResultRow& row : rows) {
        if (row.round() < 0)
            continue;
        if (summary.sets.empty() || summary.sets.back().round != row.round())
            summary.sets.push_back(Set{row.round(), {}, {}, 0, -1});
        Set& set = summary.sets.back();
        using Reason = Secuencia::FailReason;
        if (row.status() == Reason::Anticipation || row.status() == Reason::FailTouch)
            ++set.faults;
        if (!row.Timed()) {
            set.missed.push_back(row.sequence());
            continue;
        }
        const double before = set.touches.empty() ? 0.0 : set.touches.back().split;
        set.touches.push_back({row.sequence(), row.seconds(), row.seconds() - before});
    }
    // A set the game's end cut short has fewer rows than a whole one: it is not cleared.
    std::size_t whole = 0;
    for (const Set& set : summary.sets)
        whole = std::max(whole, set.touches.size() + set.missed.size());
    for (Set& set : summary.sets) {
        // Each module reports its own split, so a later touch may carry the smaller one by a
        // measurement's error: the set's time is the greatest of them.
        if (set.missed.empty() && set.faults == 0 && set.touches.size() == whole) {
            set.clearTime =
                std::max_element(set.touches.begin(), set.touches.end(),
                                 [](const Split& a, const Split& b) { return a.split < b.split; })
                    ->split;
        }
    }
    return summary;
}

double AllOutSummary::BestClearTime() const {
    double best = -1;
    for (const Set& set : sets) {
        if (set.Cleared() && (best < 0 || set.clearTime < best))
            best = set.clearTime;
    }
    return best;
}

double AllOutSummary::MeanClearTime() const {
    double sum = 0;
    int n = 0;
    for (const Set& set : sets) {
        if (set.Cleared()) {
            sum += set.clearTime;
            ++n;
        }
    }
    return n > 0 ? sum / n : -1;
}

std::string AllOutSummary::Text() const {
    const auto cleared =
        std::count_if(sets.begin(), sets.end(), [](const Set& s) { return s.Cleared(); });
    const std::string played =
        std::to_string(sets.size()) + (sets.size() == 1 ? " serie" : " series");
    if (cleared == 0)
        return played + ", ninguna completa";
    return played + ", " + std::to_string(cleared) + (cleared == 1 ? " completa" : " completas") +
           " · la más rápida en " + ClockText::FromSeconds(BestClearTime()) + " · media " +
           ClockText::FromSeconds(MeanClearTime());
}

}  // namespace Brellix
