#include "history/Reliability.h"

#include <cmath>

namespace Brellix {

std::optional<Reliability> Reliability::Of(std::span<const double> values) {
    const std::size_t n = values.size();
    if (n < 2)
        return std::nullopt;
    double squares = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double d = values[i] - values[i - 1];
        squares += d * d;
    }
    Reliability r;
    r.sessions = static_cast<int>(n);
    r.baseline = values[0];
    r.sem = std::sqrt(squares / (2.0 * static_cast<double>(n - 1)));
    r.mdc95 = 1.96 * std::sqrt(2.0) * r.sem;
    return r;
}

}  // namespace Brellix
