#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "history/SessionRecord.h"
#include "history/TrialRecord.h"

namespace Brellix {

// What one session's trials say beyond their mean, from its correct trials (docs/history.md has
// the formulas):
// - fatigue: the least-squares line of reaction time against the minute the trial was recorded
//   at; its slope is the change in ms per minute (positive: slowing down), with its 95 % interval;
// - asymmetry: the mean time on tiles left of the board's middle (halfway between the leftmost and
//   the rightmost tile) against those right of it; a tile on the middle counts for neither;
// - per module: trials, correct, judged, accuracy and mean time of each target module, counted
//   as the session's accuracy is (a dropped module or a replaced lighting is no judged trial).
class SessionStatistics {
  public:
    struct Fatigue {
        double slopeMsPerMinute = 0;
        double interceptMs = 0;  // the line's time at minute 0
        int points = 0;
        // The slope's 95 % interval (Student's t on points - 2 degrees of freedom); as wide as
        // the slope's own value is unknown with two points.
        double lowMsPerMinute = 0, highMsPerMinute = 0;

        // Fewer correct touches than this say nothing about a trend, whatever their line.
        static constexpr int MinPoints = 10;
        // A trend the data holds: enough points and an interval without 0.
        bool Clear() const {
            return points >= MinPoints && (lowMsPerMinute > 0 || highMsPerMinute < 0);
        }
        // "+24,0 ms por minuto (IC 95 %: +5,0 a +43,0): más lento al final", or "sin tendencia
        // clara ..." with the reason.
        std::string Text() const;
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
        int touches = 0;  // correct touches, the ones with a time
        double meanMs = -1;
        double accuracy = -1;
    };

    // Needs two correct trials recorded at different times.
    static std::optional<Fatigue> FatigueOf(std::span<const TrialRecord> trials);
    // Needs a correct trial on each side; the layout gives the middle (the trials' own tiles
    // when it is empty).
    static std::optional<Asymmetry> AsymmetryOf(std::span<const TrialRecord> trials,
                                                std::span<const TilePlace> layout);
    // The median time of the correct touches; -1 without any.
    static double MedianOf(std::span<const TrialRecord> trials);
    // By module number.
    static std::vector<Module> PerModule(std::span<const TrialRecord> trials);
    // The session's summary computed from its trials, as the store computes it.
    static SessionSummary Summary(const SessionRecord& session,
                                  std::span<const TrialRecord> trials);
};

}  // namespace Brellix
