// The normal and chi-square distribution functions: upper tails and their quantiles, and the
// p-level of Pearson's statistic that every test of the program reports.
//
// The two-way routines of the mode interface stay as thin wrappers: mode 1 gives the upper-tail
// probability q of a point, mode 2 the point of an upper-tail probability; any other mode
// changes nothing.
#pragma once

// The one tolerance of these routines: |a - b| < 1e-15.
bool IsNearlyEqual(double a, double b);

// P(Z > z) for a standard normal Z: Abramowitz & Stegun 26.2.19 (error below 1.5e-7); 0 beyond
// z = 7 (and 1 below -7).
double NormalUpperTail(double z);
// The z with P(Z > z) = q for 0 < q < 1, exact to the last place or two of a double (the
// normal tail inverted; r = min(q, 1 - q)), except at the customary levels r = 0.05, 0.025,
// 0.01 and 0.005, which give the five-decimal quantiles of the tables. Where the point lies
// beyond 7 (r below 1.28e-12, and at q = 0 and 1) it is +7, or -7 for q near 1: the edge of
// NormalUpperTail's range.
double NormalUpperQuantile(double q);

// P(X > x) for chi-square X with df degrees of freedom: the closed-form series up to 40
// degrees of freedom (exact for even df, through NormalUpperTail for odd df), Wilson-Hilferty
// above; 1 at x = 0. Measured against the regularised incomplete gamma function: up to 40
// degrees of freedom within 2.6e-7 at the tails 0.9 to 0.001; above, at any tail from 1 down
// to 1e-10 and df 41 to 250,000, within 2.9e-4 (at df 41, a tail near 0.75), falling about as
// 0.0115 / df to the 1.6e-7 of the normal tail; near 0.05 within 4.6e-5, near 0.01 within
// 4.3e-5 (0.42%), near 0.001 within 2.2e-5 (2.2% of it). Table in distributions.cpp.
double ChiSquareUpperTail(double x, double df);
// The x with P(X > x) = q: for df 1 the square of NormalUpperQuantile(q / 2) (so exact for q
// down to 2.6e-12, where x reaches 49), for df 2 -2 ln q; otherwise ChiSquareUpperTail inverted
// by bisection to a relative step of 1e-5, as good as that tail is at q (its accuracy above:
// for odd df up to 39 the tail is off by up to 2.6e-7, so a q below about 1e-5 gives a rough x).
double ChiSquareUpperQuantile(double q, double df);
// P(X <= x): 1 - ChiSquareUpperTail.
double ChiSquareCdf(double x, int df);
// The p-level of Pearson's statistic x with df degrees of freedom, 1 - ChiSquareCdf(x, df), as
// every test of the program computes it (and so not the upper tail itself, which the two
// subtractions round differently).
double ChiSquarePLevel(double x, int df);
// Whether a p-level rejects at level alpha: strictly below alpha. An equal p-level, or one that
// is no number, does not reject.
inline bool PLevelRejects(double pLevel, double alpha) {
    return pLevel < alpha;
}
// Whether the test rejects at level alpha: its p-level rejects there (PLevelRejects).
bool ChiSquareRejects(double x, int df, double alpha);

// Mode 1: q <- NormalUpperTail(z). Mode 2: z <- NormalUpperQuantile(q).
void NormalDistribution(int mode, double& z, double& q);
// Mode 1: q <- ChiSquareUpperTail(x, df). Mode 2: x <- ChiSquareUpperQuantile(q, df), q given
// back as it was.
void ChiSquareDistribution(int mode, double df, double& x, double& q);

// The largest z that NormalUpperQuantile returns: where NormalUpperTail's range ends.
inline constexpr double kNormalQuantileLimit = 7.0;
