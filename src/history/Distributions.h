#pragma once

namespace Brellix {

// The quantiles the history's intervals need: the standard normal, Student's t and Fisher's F,
// from the regularized incomplete beta function (a continued fraction, accurate to about 1e-12
// for the degrees of freedom a club's data has).
class Distributions {
  public:
    // The z with Φ(z) = p, 0 < p < 1.
    static double NormalQuantile(double p);
    // I_x(a, b), 0 <= x <= 1.
    static double RegularizedBeta(double x, double a, double b);
    // P(T <= t) and its inverse for `df` degrees of freedom.
    static double StudentT(double t, double df);
    static double StudentTQuantile(double p, double df);
    // P(F <= f) and its inverse for `d1`, `d2` degrees of freedom.
    static double FisherF(double f, double d1, double d2);
    static double FisherFQuantile(double p, double d1, double d2);
};

}  // namespace Brellix
