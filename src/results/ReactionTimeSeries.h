#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "results/ResultRow.h"

namespace Brellix {

// What the reaction-time plot shows, without any widget: one point per sequence in list order,
// placed as fractions of the plot area (x from the left edge, y up from the bottom edge), and the
// time at the top of the plot. A failed sequence has no time: its point sits on the top edge and
// is marked as failed, or as dropped when the fault was not the athlete's. An anticipation and a
// touch on a no-go light sit at their time, marked as failed.
class ReactionTimeSeries {
  public:
    struct Point {
        float x;
        float y;
        bool failed;  // no time, or a time that does not count (an anticipation)
        bool anticipation = false;
        std::string_view clockMark;  // which clock timed it; empty when it has no time
        // Not the athlete's: the module went away, or the coach lit another tile meanwhile.
        bool dropped = false;
    };

    explicit ReactionTimeSeries(std::span<const ResultRow> rows);

    const std::vector<Point>& Points() const { return _points; }
    // The slowest correct touch rounded up to 1, 2 or 5 times a power of ten, in ticks; one second
    // when no touch was correct or every one took no time.
    std::int64_t ScaleTicks() const { return _scaleTicks; }
    // Height of the average of the correct touches; none without a correct touch.
    std::optional<float> AverageY() const { return _averageY; }

    static std::int64_t NiceCeiling(std::int64_t ticks);

  private:
    std::vector<Point> _points;
    std::int64_t _scaleTicks;
    std::optional<float> _averageY;
};

}  // namespace Brellix
