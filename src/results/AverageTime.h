#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "results/ResultRow.h"

namespace Brellix {

// The average touch time of a set of rows: only correct rows count; their durations are summed as
// 64-bit ticks, divided in double precision and cut toward zero to whole ticks.
class AverageTime {
  public:
    // No value when no row is correct.
    static std::optional<std::int64_t> Ticks(std::span<const ResultRow> rows);
    // Rows that were false starts: counted apart, never averaged.
    static int Anticipations(std::span<const ResultRow> rows);
    // Clock text of the average, or "-" when no row is correct.
    static std::string GetAverageTime(std::span<const ResultRow> rows);
};

}  // namespace Brellix
