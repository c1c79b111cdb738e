#include "results/AverageTime.h"

#include "results/ClockText.h"

namespace Brellix {

std::optional<std::int64_t> AverageTime::Ticks(std::span<const ResultRow> rows) {
    // Wider than the ticks so that no set of rows can overflow the sum.
    __extension__ using Wide = __int128;
    Wide sum = 0;
    std::int64_t kept = 0;
    for (const ResultRow& row : rows) {
        if (row.status() != Secuencia::FailReason::None)
            continue;
        sum += row.timeSpan();
        ++kept;
    }
    if (kept == 0)
        return std::nullopt;
    return static_cast<std::int64_t>(static_cast<double>(sum) / static_cast<double>(kept));
}

int AverageTime::Anticipations(std::span<const ResultRow> rows) {
    int count = 0;
    for (const ResultRow& row : rows)
        count += row.status() == Secuencia::FailReason::Anticipation ? 1 : 0;
    return count;
}

std::string AverageTime::GetAverageTime(std::span<const ResultRow> rows) {
    const auto ticks = Ticks(rows);
    return ticks ? ClockText::Format(*ticks) : "-";
}

}  // namespace Brellix
