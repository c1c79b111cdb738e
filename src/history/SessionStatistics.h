#pragma once

#include <optional>
#include <span>
#include <vector>

#include "history/SessionRecord.h"
#include "history/TrialRecord.h"

namespace Brellix {

// What one session's trials say beyond their mean, from its correct trials (docs/history.md has
// the formulas):
// - fatigue: the least-squares line of reaction time against the minute the trial was recorded
//   at; its slope is the change in ms per minute (positive: slowing down);
// - asymmetry: the mean time on tiles left of the board's middle (halfway between the leftmost and
//   the rightmost tile) against those right of it; a tile on the middle counts for neither;
// - per module: trials, correct, accuracy and mean time of each target module.
class SessionStatistics {
  public:
    struct Fatigue {
        double slopeMsPerMinute = 0;
        double interceptMs = 0;  // the line's time at minute 0
        int points = 0;
    };
    struct Asymmetry {
        double leftMs = 0, rightMs = 0;
        double differenceMs = 0;  // left - right
        double percent = 0;       // the difference over the mean of both sides, times 100
        int left = 0, right = 0;  // correct trials on each side
    };
    struct Module {
        int module = 0;
        int trials = 0, correct = 0, judged = 0;
        double meanMs = -1;
        double accuracy = -1;
    };

    // Needs two correct trials recorded at different times.
    static std::optional<Fatigue> FatigueOf(std::span<const TrialRecord> trials);
    // Needs a correct trial on each side; the layout gives the middle (the trials' own tiles
    // when it is empty).
    static std::optional<Asymmetry> AsymmetryOf(std::span<const TrialRecord> trials,
                                                std::span<const TilePlace> layout);
    // By module number.
    static std::vector<Module> PerModule(std::span<const TrialRecord> trials);
    // The session's summary computed from its trials, as the store computes it.
    static SessionSummary Summary(const SessionRecord& session,
                                  std::span<const TrialRecord> trials);
};

}  // namespace Brellix
