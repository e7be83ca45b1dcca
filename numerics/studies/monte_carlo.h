// How sure a simulated figure is.
//
// A rejection rate of k in m repetitions, the empirical distribution function of m p-levels,
// and the distance of those p-levels from the uniform law (which they follow when the
// hypothesis is true) all carry a sampling error of the order of 1/sqrt(m). These are the
// figures the pages and the CSV give it by:
// - WilsonInterval: the 95% Wilson score interval of a proportion (Wilson, "Probable inference,
//   the law of succession, and statistical inference", JASA 22 (1927) 209-212). Unlike
//   k/m +- 1.96 sqrt(k/m (1 - k/m) / m) it stays inside [0, 1] and is not empty at k = 0 or
//   k = m.
// - DkwHalfWidth: the Dvoretzky-Kiefer-Wolfowitz band, with Massart's constant (Ann. Probab. 18
//   (1990) 1269-1283): the whole empirical distribution function lies within
//   sqrt(ln(2 / alpha) / (2 m)) of the true one with probability at least 1 - alpha.
// - KolmogorovSmirnovUniform and KolmogorovPValue: the Kolmogorov-Smirnov distance of the
//   values from the uniform law on [0, 1] and its p-value.
#pragma once

#include <vector>

struct Interval {
    double lower;
    double upper;
};

// Phi^-1(0.975), the normal quantile of a two-sided 95% interval.
inline constexpr double kZ95 = 1.959963984540054;

// The Wilson score interval of k successes in m trials, 0 <= k <= m, m >= 1, at the level of
// the normal quantile z: (k + z^2/2 -+ z sqrt(k (m - k) / m + z^2 / 4)) / (m + z^2), within
// [0, 1].
Interval WilsonInterval(long long k, long long m, double z = kZ95);

// The half-width of the Dvoretzky-Kiefer-Wolfowitz band of an empirical distribution function
// of m values at level 1 - alpha: sqrt(ln(2 / alpha) / (2 m)).
double DkwHalfWidth(long long m, double alpha = 0.05);

// D = sup |F_m(x) - x| for the empirical distribution function F_m of `values` against the
// uniform law on [0, 1]. Values below 0 count as 0 and above 1 as 1; a value that is not a
// number lies above every level, as the pages count it (it is never below one). 0 for no
// values.
double KolmogorovSmirnovUniform(std::vector<double> values);

// P(D_m >= d) for the Kolmogorov-Smirnov distance D_m of m values from the continuous law they
// follow, by the scheme of Simard and L'Ecuyer ("Computing the two-sided Kolmogorov-Smirnov
// distribution", J. Stat. Software 39 (2011) no. 11):
// - 1 up to d = 1/(2m), then 1 - m! (2d - 1/m)^m up to d = 1/m (Ruben and Gambino 1982);
// - in the body, 1 - P(D_m < d), that probability from Durbin's matrix as Marsaglia, Tsang and
//   Wang evaluate it ("Evaluating Kolmogorov's distribution", J. Stat. Software 8 (2003)
//   no. 18) up to m = 140, from the Pelz-Good asymptotic series beyond;
// - in the tail (m d^2 from 4.8, or from 3.61 beyond m = 140, and every d >= 1/2) twice the
//   one-sided Smirnov tail P(D+_m >= d), summed exactly (Birnbaum and Tingey 1951) from positive
//   terms, so that even a p-value of 1e-300 keeps its digits. This is exact for d >= 1/2,
//   where D+ and D- cannot both reach d; below, it exceeds the two-sided tail by
//   P(D+ >= d and D- >= d), about exp(-6 m d^2) of it.
// Between body and tail (m d^2 from 4 to 4.8, or 2.89 to 3.61) it moves from the one to the
// other linearly in m d^2, so the p-value is continuous and falls as d grows. 0 beyond
// m d^2 = 375, where it is below half the least double. Measured against an independent exact
// evaluation: within 3.2e-15 and 7e-12 of the p-value for m up to 140; beyond, within 3.1e-6 and
// 4.3e-5 of the p-value at m = 141, these falling as 1/m^2. Under a millisecond for any m.
// Details in monte_carlo.cpp.
double KolmogorovPValue(double d, long long m);
