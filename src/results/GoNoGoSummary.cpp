#include "results/GoNoGoSummary.h"

#include <cmath>
#include <cstdio>

namespace Brellix {

namespace {
using Reason = Secuencia::FailReason;

double Corrected(int count, int total) {
    return (count + 0.5) / (total + 1.0);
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

double GoNoGoSummary::HitRate() const {
    return Corrected(hits, hits + misses);
}

double GoNoGoSummary::FalseAlarmRate() const {
    return Corrected(commissions, commissions + correctRejections);
}

double GoNoGoSummary::DPrime() const {
    return NormalQuantile(HitRate()) - NormalQuantile(FalseAlarmRate());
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
    std::string d = "sin d′";
    if (HasDPrime()) {
        char dprime[32];
        std::snprintf(dprime, sizeof dprime, "%.2f", DPrime());
        d = std::string("d′ ") + dprime;
        if (auto dot = d.find('.'); dot != std::string::npos)
            d[dot] = ',';
    }
    return "Aciertos " + std::to_string(hits) + " · Omisiones " + std::to_string(misses) +
           " · Comisiones " + std::to_string(commissions) + " · Rechazos " +
           std::to_string(correctRejections) + " · " + d;
}

}  // namespace Brellix
