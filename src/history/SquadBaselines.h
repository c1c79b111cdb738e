#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "history/DrillTrend.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

class HistoryStore;

// Every athlete's trend of one drill and settings side by side: each one's last measure, their
// baseline (as their coach chose it, or the proposed one) and verdict, and the squad's figures:
// the smallest worthwhile change and the ICC of the baselines.
struct SquadBaselines {
    struct Athlete {
        std::string name;
        int sessions = 0;
        std::optional<double> last;  // the last counted session's measure
        std::string verdict;         // of that session against the athlete's own baseline
        std::optional<Reliability> baseline;
    };
    GameMode mode = GameMode::None;
    std::vector<Athlete> athletes;
    std::optional<SquadReliability> reliability;

    // The squad of `trend`, the athlete `name`'s (from their `sessions`): every athlete with
    // sessions of the same drill and settings in the store, read in one query (the drills
    // measured by another figure than the mean time read those sessions' trials too).
    static ErrorOr<SquadBaselines> Of(HistoryStore& store, const DrillTrend& trend,
                                      const std::string& name,
                                      std::span<const SessionDigest> sessions,
                                      const TrendOptions& options = TrendOptions());
    // The squad's figures in sentences, or what they still need: the smallest worthwhile change,
    // then the ICC(2,1) with its interval and Koo & Li's word.
    std::vector<std::string> FigureLines() const;
    // One line per athlete.
    std::vector<std::string> AthleteLines() const;

    // Athletes with a baseline the ICC needs.
    static constexpr int MinIccAthletes = 3;
};

}  // namespace Brellix
