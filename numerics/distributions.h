// Normal and chi-square distribution functions, two-way: mode 1 gives the upper-tail
// probability q of a point, mode 2 the point of an upper-tail probability. Any other mode
// changes nothing. ChiSquareCdf is the lower tail that turns a statistic into a p-level.
#pragma once

// The one tolerance of these routines: |a - b| < 1e-15.
bool IsNearlyEqual(double a, double b);

// Mode 1: q <- P(Z > z), Abramowitz & Stegun 26.2.19 (error below 1.5e-7); 0 beyond z = 7.
// Mode 2: z <- the point with P(Z > z) = q, for 0 < q < 1, by a polynomial in
// y = -ln(4 r (1 - r)), r = min(q, 1 - q). Below r of about 7.3e-8 the polynomial under its
// square root turns negative and has no answer; there z is +7 (or -7 for q near 1), the edge
// of mode 1's range, where mode 1 gives a tail of 2.7e-12.
void NormalDistribution(int mode, double& z, double& q);

// Mode 1: q <- P(X > x) for chi-square X with df degrees of freedom: the closed-form series up
// to 40 degrees of freedom, Wilson-Hilferty above. Mode 2: x <- the point with P(X > x) = q,
// exact for df 1 and 2, by bisection otherwise; q holds its input again on return.
void ChiSquareDistribution(int mode, double df, double& x, double& q);

// P(X <= x) for chi-square X with df degrees of freedom: 1 - (mode 1 at x).
double ChiSquareCdf(double x, int df);

// The z that mode 2 of NormalDistribution returns where its polynomial has no answer.
inline constexpr double kNormalQuantileLimit = 7.0;
