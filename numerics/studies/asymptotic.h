// The planner's answer beside the simulation: the asymptotic power of the chi-square test that
// the noncentral chi-square law gives (as G*Power computes it). Under a true model with group
// probabilities p1 against the hypothesis's p0, Pearson's statistic on g groups tends to the
// noncentral chi-square law with g - 1 degrees of freedom and noncentrality
// n * sum (p1 - p0)^2 / p0; the power is its upper tail beyond the level's critical value, the
// central law's upper quantile.
//
// The groups are the limit grouping of the hypothesis at n: the grouping a sample gets as its
// largest value grows. A sample's last class is the open tail from its largest value on, and
// the grouping walks its classes in order, so the groups closed below the largest value are
// the same for every sample; a sample whose largest value lies beyond every group the walk can
// close has them all, the most groups any sample can have. A sample with a small largest value
// has fewer, so the simulated test often has fewer degrees of freedom than this answer assumes.
#pragma once

#include <functional>
#include <vector>

#include "numerics/models/true_model.h"

// P(X = k), k = 0, 1, ..., under a true model; the tail beyond the last group's first value is
// 1 less the values before it.
using ValueProbability = std::function<double(int k)>;

// The geometric law's p (1 - p)^k.
ValueProbability GeometricValues(double p);
// A true model's P(X = k): the geometric law's as GeometricValues gives it, any other's its
// own (ModelProbability), the model held by the function.
ValueProbability ValuesOf(const TrueModel& model);

// The limit grouping of the hypothesis geometric(p0) at sample size n: the first value of
// each group, in order (the first is 0, the last group runs on to infinity), and each group's
// probability under p0, added up as the test adds them (the last 1 less the others). A walk
// that would take more than kMostLimitClasses classes (p0 below about 1e-5 at the largest n)
// gives none: one group, so no asymptotic power, rather than a walk of hours.
inline constexpr int kMostLimitClasses = 1 << 22;
struct LimitGroups {
    std::vector<int> first;
    std::vector<double> probabilities;
};
LimitGroups LimitGroupingOf(double p0, int n, double minExpected);

// The noncentral chi-square law of the statistic at n: its degrees of freedom and
// noncentrality. df 0 when the limit grouping has one group, which the test cannot accept.
struct AsymptoticLaw {
    int df = 0;
    double noncentrality = 0.0;
};
AsymptoticLaw AsymptoticLawOf(const ValueProbability& truth, double p0, int n, double minExpected);

// The law's power at level alpha: P(X > c) with c the central law's upper alpha quantile;
// -1 (none) for a law of no degree of freedom.
double AsymptoticPowerAt(const AsymptoticLaw& law, double alpha);

// Both in one: the asymptotic power of the test of geometric(p0) (the hypothesis as tested,
// SnapToGrid applied) at n and level alpha against the true model; -1 when the limit grouping
// has one group.
double AsymptoticPower(const ValueProbability& truth, double p0, int n, double alpha,
                       double minExpected);
