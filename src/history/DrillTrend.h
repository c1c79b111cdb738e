#pragma once

#include <optional>
#include <span>
#include <vector>

#include "history/Reliability.h"
#include "history/SessionRecord.h"

namespace Brellix {

// One athlete's sessions of one drill over time, with how much their mean reaction time and
// their accuracy move by themselves. Interrupted sessions and sessions without a correct trial
// are listed but do not count for the band: they are not whole measurements.
struct DrillTrend {
    GameMode mode = GameMode::None;
    std::vector<SessionSummary> sessions;  // oldest first
    std::optional<Reliability> time;       // of the mean reaction time, ms
    std::optional<Reliability> accuracy;   // of the accuracy, 0..1

    // Whether a session counts for the band.
    static bool Counts(const SessionSummary& s) { return !s.interrupted() && s.meanMs >= 0; }
    // One trend per drill played, in the order of the game modes.
    static std::vector<DrillTrend> Of(std::span<const SessionSummary> sessions);
};

}  // namespace Brellix
