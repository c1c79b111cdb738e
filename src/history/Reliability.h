#pragma once

#include <optional>
#include <span>

namespace Brellix {

// How much one athlete's result on one drill moves from session to session by itself, from their
// repeated sessions in the order played:
//   SEM   = sqrt( sum (x[i+1] - x[i])^2 / (2 (n - 1)) )   (typical error, successive differences)
//   MDC95 = 1.96 * sqrt(2) * SEM                           (smallest real change, 95 %)
// The band is baseline ± MDC95 around the first session; a session outside it is a real change.
// Successive differences keep a steady improvement from counting as noise. docs/history.md works
// an example by hand.
struct Reliability {
    int sessions = 0;
    double baseline = 0;
    double sem = 0;
    double mdc95 = 0;

    // Needs two sessions at least; none otherwise.
    static std::optional<Reliability> Of(std::span<const double> values);
    bool IsRealChange(double value) const {
        return value > baseline + mdc95 || value < baseline - mdc95;
    }
};

}  // namespace Brellix
