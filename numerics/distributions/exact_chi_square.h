// The chi-square law and the noncentral chi-square law evaluated exactly (to a few units of the
// last place), by Boost.Math: the regularised incomplete gamma function and its inverse, and
// the noncentral law's upper tail (Benton and Krishnamoorthy's series). Beside the classic
// series and Wilson-Hilferty approximation of distributions.h, which every existing result
// keeps, these give the exact tails on request and the asymptotic power of the test.
//
// Errors return no number rather than throw or set errno: a degree of freedom or noncentrality
// out of the law's domain (df <= 0, lambda < 0, NaN anywhere) gives NaN, a tail beyond the range
// of a double its limit (0 or 1), and a quantile of q = 0 +infinity. Callers test the answer.
#pragma once

#include <optional>
#include <string_view>

// How the p-level of a chi-square statistic is evaluated: the classic series up to 40 degrees
// of freedom and Wilson-Hilferty above (ChiSquarePLevel), or the exact upper tail, the
// regularised incomplete gamma function Q(df / 2, x / 2).
enum class ChiSquareTails { kClassic, kExact };

// The tails' names in the tables and reports: "classic" or "exact".
const char* ChiSquareTailsName(ChiSquareTails tails);
// The tails a name gives; none for any other word.
std::optional<ChiSquareTails> ChiSquareTailsNamed(std::string_view name);

// P(X > x) for chi-square X with df degrees of freedom: Q(df / 2, x / 2); 1 for x <= 0.
double ExactChiSquareUpperTail(double x, double df);
// The x with P(X > x) = q, 0 < q < 1: the inverse of Q; 0 at q = 1, +infinity at q = 0.
double ExactChiSquareUpperQuantile(double q, double df);
// The p-level of statistic x on df degrees of freedom as `tails` says: ChiSquarePLevel (the
// classic evaluation every result has used) or ExactChiSquareUpperTail.
double ChiSquarePLevelBy(ChiSquareTails tails, double x, int df);
// P(X > x) for noncentral chi-square X with df degrees of freedom and noncentrality lambda
// (lambda = 0: the central law); 1 for x <= 0.
double NoncentralChiSquareUpperTail(double x, double df, double lambda);
