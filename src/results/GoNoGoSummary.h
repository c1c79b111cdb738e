#pragma once

#include <span>
#include <string>

#include "results/ResultRow.h"

namespace Brellix {

// The signal-detection reading of a go/no-go game: hits and misses of the go lightings,
// commission errors and correct rejections of the no-go ones, the mean reaction time of the hits
// and the sensitivity d' = z(hit rate) - z(false-alarm rate).
//
// Rates of 0 or 1 would make z infinite, so both rates take the log-linear correction: half a
// trial is added to each count and one to each total, (count + 0.5) / (total + 1), whatever the
// counts (so d' stays comparable between athletes). Anticipations, dropouts and wrong-module
// touches are not signal-detection trials and are left out.
struct GoNoGoSummary {
    int hits = 0;
    int misses = 0;
    int commissions = 0;
    int correctRejections = 0;
    double meanHitSeconds = -1;  // -1 without a hit

    static GoNoGoSummary Of(std::span<const ResultRow> rows);

    double HitRate() const;         // corrected
    double FalseAlarmRate() const;  // corrected
    double DPrime() const;
    // Whether d′ says anything: it needs go and no-go lightings both, or there is nothing to
    // tell apart (shown as "sin d′").
    bool HasDPrime() const { return hits + misses > 0 && commissions + correctRejections > 0; }

    // "Aciertos 8 · Omisiones 2 · Comisiones 1 · Rechazos 4 · d′ 1,42"
    std::string Text() const;

    // The standard normal quantile: the z with Φ(z) = p, for 0 < p < 1.
    static double NormalQuantile(double p);
};

}  // namespace Brellix
