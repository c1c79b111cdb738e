#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace Brellix {

// The one percentile of the program (link health, probe, timing report, benchmarks): nearest
// rank. The p-th percentile of n samples is the smallest sample that at least a share `p` of
// them do not exceed, the sample of rank ⌈p·n⌉ in ascending order; `share` 0 gives the smallest
// and 1 the largest. It is always one of the samples, never an interpolation between two, and
// with no samples there is none.
template <class T>
std::optional<T> PercentileOfSorted(std::span<const T> sorted, double share) {
    if (sorted.empty())
        return std::nullopt;
    if (!(share > 0))  // also NaN
        return sorted.front();
    const double n = static_cast<double>(sorted.size());
    // The tolerance keeps 0.99 × 100 at rank 99 though 0.99 is not exact in binary.
    const double rank = std::ceil(std::min(share, 1.0) * n - 1e-9);
    const auto index = static_cast<std::size_t>(std::clamp(rank, 1.0, n)) - 1;
    return sorted[index];
}

template <class T>
std::optional<T> Percentile(std::vector<T> samples, double share) {
    std::sort(samples.begin(), samples.end());
    return PercentileOfSorted(std::span<const T>(samples), share);
}

}  // namespace Brellix
