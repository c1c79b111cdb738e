#include "history/DrillTrend.h"

#include "records/DrillFacts.h"

namespace Brellix {

std::vector<DrillTrend> DrillTrend::Of(std::span<const SessionSummary> sessions) {
    std::vector<DrillTrend> trends;
    for (const DrillFacts& drill : DrillCatalog::All()) {
        // The mean reaction time says nothing of a drill measured otherwise.
        if (drill.measure != DrillMeasure::ReactionTime)
            continue;
        const GameMode mode = drill.mode;
        DrillTrend trend;
        trend.mode = mode;
        std::vector<double> times, accuracies;
        for (const SessionSummary& s : sessions) {
            if (s.mode != mode)
                continue;
            trend.sessions.push_back(s);
            if (Counts(s)) {
                times.push_back(s.meanMs);
                accuracies.push_back(s.accuracy);
            }
        }
        if (trend.sessions.empty())
            continue;
        trend.time = Reliability::Of(times);
        trend.accuracy = Reliability::Of(accuracies);
        trends.push_back(std::move(trend));
    }
    return trends;
}

}  // namespace Brellix
