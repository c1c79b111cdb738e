#include "history/Distributions.h"

#include <cmath>

namespace Brellix {

namespace {

// Lentz's continued fraction for the incomplete beta, valid for x < (a + 1) / (a + b + 2).
double BetaFraction(double x, double a, double b) {
    constexpr double Tiny = 1e-300, Epsilon = 1e-15;
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < Tiny)
        d = Tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= 500; ++m) {
        const double m2 = 2.0 * m;
        double step = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        for (int half = 0; half < 2; ++half) {
            d = 1 + step * d;
            c = 1 + step / c;
            if (std::fabs(d) < Tiny)
                d = Tiny;
            if (std::fabs(c) < Tiny)
                c = Tiny;
            d = 1 / d;
            h *= d * c;
            step = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        }
        if (std::fabs(d * c - 1) < Epsilon)
            break;
    }
    return h;
}

// The x in [lo, hi] where an increasing `f` reaches `p`, by halving.
template <class F>
double Invert(F f, double p, double lo, double hi) {
    for (int i = 0; i < 200 && hi - lo > 1e-12 * (1 + std::fabs(lo)); ++i) {
        const double mid = (lo + hi) / 2;
        (f(mid) < p ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace

double Distributions::NormalQuantile(double p) {
    auto phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    return Invert(phi, p, -40, 40);
}

double Distributions::RegularizedBeta(double x, double a, double b) {
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                  a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1) / (a + b + 2))
        return front * BetaFraction(x, a, b) / a;
    return 1 - front * BetaFraction(1 - x, b, a) / b;
}

double Distributions::StudentT(double t, double df) {
    const double tail = 0.5 * RegularizedBeta(df / (df + t * t), df / 2, 0.5);
    return t >= 0 ? 1 - tail : tail;
}

double Distributions::StudentTQuantile(double p, double df) {
    return Invert([df](double t) { return StudentT(t, df); }, p, -1e4, 1e4);
}

double Distributions::FisherF(double f, double d1, double d2) {
    if (f <= 0)
        return 0;
    return RegularizedBeta(d1 * f / (d1 * f + d2), d1 / 2, d2 / 2);
}

double Distributions::FisherFQuantile(double p, double d1, double d2) {
    // F grows without bound as p nears 1 for few degrees of freedom: search a wide range on a
    // log scale.
    const double logF = Invert([=](double l) { return FisherF(std::exp(l), d1, d2); }, p,
                               std::log(1e-12), std::log(1e12));
    return std::exp(logF);
}

}  // namespace Brellix
