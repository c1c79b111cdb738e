#pragma once

#include <span>
#include <string>

#include "results/ResultRow.h"

namespace Brellix {

// The signal-detection reading of a go/no-go game: hits and misses of the go lightings,
// commission errors and correct rejections of the no-go ones, the mean reaction time of the hits
// and the sensitivity d' = z(hit rate) - z(false-alarm rate).
//
// Rates of 0 or 1 would make z infinite, so both rates take the log-linear correction (Hautus
// 1995): half a trial is added to each count and one to each total, (count + 0.5) / (total + 1),
// whatever the counts (so d' stays comparable between athletes). The other correction in use,
// 1/(2N) (Macmillan & Kaplan 1985), moves only a rate of 0 or 1, to 1/(2N) or 1 - 1/(2N); it is
// kept for comparing with studies that use it. d' needs at least one go and one no-go lighting
// judged: without either rate there is nothing to tell apart. Anticipations, dropouts and
// wrong-module touches are not signal-detection trials and are left out.
struct GoNoGoSummary {
    enum class Correction { LogLinear, HalfTrial };

    int hits = 0;
    int misses = 0;
    int commissions = 0;
    int correctRejections = 0;
    double meanHitSeconds = -1;  // -1 without a hit

    static GoNoGoSummary Of(std::span<const ResultRow> rows);

    int goTrials() const { return hits + misses; }
    int noGoTrials() const { return commissions + correctRejections; }
    // Whether d′ says anything: it needs go and no-go lightings both, or there is nothing to
    // tell apart (shown as "sin d′").
    bool HasDPrime() const { return goTrials() > 0 && noGoTrials() > 0; }
    // Why there is no d′: "no hubo ninguna luz de ir" (or of no ir); empty when there is one.
    std::string_view NoDPrime() const;

    double HitRate(Correction correction = Correction::LogLinear) const;
    double FalseAlarmRate(Correction correction = Correction::LogLinear) const;
    // Meaningful only when NoDPrime() is empty.
    double DPrime(Correction correction = Correction::LogLinear) const;
    // The criterion c = -(z(H) + z(F)) / 2: below 0, the athlete leans to touching.
    double Criterion(Correction correction = Correction::LogLinear) const;

    // "Ir: 8 de 10 tocadas · No ir: 4 de 5 dejadas pasar · d′ 1.42", or "... · sin d′: no
    // hubo ninguna luz de ir".
    std::string Text() const;

    // The standard normal quantile: the z with Φ(z) = p, for 0 < p < 1.
    static double NormalQuantile(double p);
};

}  // namespace Brellix
