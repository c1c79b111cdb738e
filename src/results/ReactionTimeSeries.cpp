#include "results/ReactionTimeSeries.h"

#include <algorithm>
#include <limits>

#include "results/AverageTime.h"
#include "results/ClockText.h"

namespace Brellix {

namespace {

constexpr std::int64_t TicksPerSecond = 1000 * ClockText::TicksPerMillisecond;

bool Correct(const ResultRow& row) {
    return row.status() == Secuencia::FailReason::None;
}

}  // namespace

std::int64_t ReactionTimeSeries::NiceCeiling(std::int64_t ticks) {
    if (ticks <= 0)
        return TicksPerSecond;
    // Whole ticks, so the steps are exact: 1 ms is 10^4 ticks and every step is an integer.
    for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10;
         power *= 10) {
        for (const std::int64_t step : {1, 2, 5}) {
            if (step * power >= ticks)
                return step * power;
        }
    }
    return ticks;
}

ReactionTimeSeries::ReactionTimeSeries(std::span<const ResultRow> rows) {
    std::int64_t slowest = 0;
    for (const ResultRow& row : rows) {
        if (Correct(row))
            slowest = std::max(slowest, row.timeSpan());
    }
    _scaleTicks = NiceCeiling(slowest);
    const auto scale = static_cast<double>(_scaleTicks);

    _points.reserve(rows.size());
    const auto count = static_cast<double>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ResultRow& row = rows[i];
        const auto x = static_cast<float>((static_cast<double>(i) + 0.5) / count);
        // A negative duration cannot come from a touch; it stays on the bottom edge.
        const float y = row.Timed() ? static_cast<float>(std::min<double>(
                                          1, std::max<double>(0, row.timeSpan()) / scale))
                                    : 1.0f;
        using Reason = Secuencia::FailReason;
        _points.push_back(
            {x, y, !Correct(row), row.status() == Reason::Anticipation, row.ClockMark(),
             row.status() == Reason::Disconnected || row.status() == Reason::Replaced ||
                 row.status() == Reason::Unanswered});
    }
    if (const auto average = AverageTime::Ticks(rows))
        _averageY = static_cast<float>(std::max<double>(0, static_cast<double>(*average)) / scale);
}

}  // namespace Brellix
