#include "results/GoNoGoSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Brellix {

namespace {
using Reason = Secuencia::FailReason;

using Correction = GoNoGoSummary::Correction;

double Corrected(int count, int total, Correction correction) {
    if (correction == Correction::LogLinear)
        return (count + 0.5) / (total + 1.0);
    if (total <= 0)
        return 0.5;
    const double half = 1.0 / (2.0 * total);
    return std::clamp(static_cast<double>(count) / total, half, 1 - half);
}
}  // namespace

GoNoGoSummary GoNoGoSummary::Of(std::span<const ResultRow> rows) {
    GoNoGoSummary s;
    double hitSum = 0;
    for (const ResultRow& row : rows) {
        switch (row.status()) {
            case Reason::None:
                ++s.hits;
                hitSum += row.seconds();
                break;
            case Reason::Timeout:
                ++s.misses;
                break;
            case Reason::Commission:
                ++s.commissions;
                break;
            case Reason::Withheld:
                ++s.correctRejections;
                break;
            default:
                break;
        }
    }
    if (s.hits > 0)
        s.meanHitSeconds = hitSum / s.hits;
    return s;
}

std::string_view GoNoGoSummary::NoDPrime() const {
    if (goTrials() == 0 && noGoTrials() == 0)
        return "no hubo luces de ir ni de no ir";
    if (goTrials() == 0)
        return "no hubo ninguna luz de ir";
    if (noGoTrials() == 0)
        return "no hubo ninguna luz de no ir";
    return {};
}

double GoNoGoSummary::HitRate(Correction correction) const {
    return Corrected(hits, goTrials(), correction);
}

double GoNoGoSummary::FalseAlarmRate(Correction correction) const {
    return Corrected(commissions, noGoTrials(), correction);
}

double GoNoGoSummary::DPrime(Correction correction) const {
    return NormalQuantile(HitRate(correction)) - NormalQuantile(FalseAlarmRate(correction));
}

double GoNoGoSummary::Criterion(Correction correction) const {
    return -(NormalQuantile(HitRate(correction)) + NormalQuantile(FalseAlarmRate(correction))) / 2;
}

double GoNoGoSummary::NormalQuantile(double p) {
    // Φ is increasing: bisection on it converges to the last bit in well under 200 halvings.
    auto phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    double lo = -40, hi = 40;
    for (int i = 0; i < 200 && hi - lo > 1e-13; ++i) {
        const double mid = (lo + hi) / 2;
        (phi(mid) < p ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

std::string GoNoGoSummary::Text() const {
    // Times are shown with a decimal point (00:00.450), so d′ is too.
    const std::string counts = "Ir: " + std::to_string(hits) + " de " + std::to_string(goTrials()) +
                               " tocadas · No ir: " + std::to_string(correctRejections) + " de " +
                               std::to_string(noGoTrials()) + " dejadas pasar";
    if (!NoDPrime().empty())
        return counts + " · sin d′: " + std::string(NoDPrime());
    char dprime[32];
    std::snprintf(dprime, sizeof dprime, "%.2f", DPrime());
    return counts + " · d′ " + dprime;
}

}  // namespace Brellix
