#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/DrillTrend.h"
#include "history/SessionStatistics.h"
#include "history/SquadBaselines.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

class HistoryStore;

// What one athlete's report says, gathered from the store: the trend of the drill and settings
// they played most (the latest of equals) (its sessions, band and the verdict of the last session
// against the baseline), that session's left and right and fatigue, a line for every other drill
// played, and the squad: every athlete with sessions of the same drill and settings, with the
// squad's smallest worthwhile change and the ICC of their baselines when there are enough of them.
struct AthleteReport {
    std::string athlete;
    std::string generatedAt;  // local date and time
    std::vector<DrillTrend> trends;
    std::size_t main = 0;  // the trend of the last session played
    std::optional<SessionStatistics::Asymmetry> sides;
    std::optional<SessionStatistics::Fatigue> fatigue;
    SquadBaselines squad;

    const DrillTrend* mainTrend() const { return main < trends.size() ? &trends[main] : nullptr; }

    static ErrorOr<AthleteReport> Gather(HistoryStore& store, std::int64_t athlete,
                                         const std::string& name,
                                         const TrendOptions& options = TrendOptions());
    // The athlete's page in plain sentences, as the PDF writes them.
    std::vector<std::string> Lines() const;
    // A line for each other drill and settings played.
    std::vector<std::string> OtherLines() const;
    // The squad's page: a heading line, the squad's figures, then one line per athlete.
    std::vector<std::string> SquadLines() const;
};

}  // namespace Brellix
