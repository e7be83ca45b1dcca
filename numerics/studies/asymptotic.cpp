#include "numerics/studies/asymptotic.h"

#include <cmath>

#include "numerics/distributions/exact_chi_square.h"
#include "numerics/gof/chisquare.h"
#include "numerics/models/variates.h"

ValueProbability GeometricValues(double p) {
    return [p](int k) { return p * std::pow(1.0 - p, k); };
}

ValueProbability ValuesOf(const TrueModel& model) {
    if (const std::optional<double> p = GeometricP(model)) return GeometricValues(*p);
    return [model](int k) { return ModelProbability(model, k); };
}

// The grouping's own walk (GreedyGrouping) over the hypothesis's values, as a sample whose
// largest value lies far out walks them, stopped where no group can close any more: once the
// open group and all the tail beyond it expect less than the least count. What is left joins
// the last group closed, as a sample's short last group does.
LimitGroups LimitGroupingOf(double p0, int n, double minExpected) {
    LimitGroups groups;
    GeometricTerms terms(p0);
    double sum = terms.Next();
    GreedyGrouping walk(n, minExpected, sum);
    groups.first.push_back(0);
    for (int k = 1; static_cast<double>(n) * (walk.Open() + (1.0 - sum)) >= minExpected; ++k) {
        const double p = terms.Next();
        if (!(p > 0.0)) break;  // the terms have run out: the tail is all that is left
        if (k >= kMostLimitClasses) return LimitGroups{{0}, {1.0}};
        double closed = 0.0;
        if (walk.Take(p, closed)) {
            groups.probabilities.push_back(closed);
            groups.first.push_back(k);
        }
        sum += p;
    }
    const bool joins = static_cast<double>(n) * (walk.Open() + (1.0 - sum)) < minExpected &&
                       groups.first.size() > 1;
    if (joins) groups.first.pop_back();
    groups.probabilities.resize(groups.first.size() - 1);
    double others = 0.0;
    for (double p : groups.probabilities) others += p;
    groups.probabilities.push_back(1.0 - others);
    return groups;
}

AsymptoticLaw AsymptoticLawOf(const ValueProbability& truth, double p0, int n, double minExpected) {
    const LimitGroups groups = LimitGroupingOf(p0, n, minExpected);
    const std::size_t g = groups.first.size();
    AsymptoticLaw law;
    law.df = static_cast<int>(g) - 1;
    double sum = 0.0;  // of the true probabilities of the groups before
    double distance = 0.0;
    int k = 0;
    for (std::size_t i = 0; i < g; ++i) {
        double p1 = 0.0;
        if (i + 1 < g) {
            for (; k < groups.first[i + 1]; ++k) p1 += truth(k);
        } else {
            p1 = 1.0 - sum;
        }
        sum += p1;
        const double p0i = groups.probabilities[i];
        const double d = p1 - p0i;
        distance += d * d / p0i;
    }
    law.noncentrality = static_cast<double>(n) * distance;
    return law;
}

double AsymptoticPowerAt(const AsymptoticLaw& law, double alpha) {
    if (law.df < 1) return -1.0;
    const double critical = ExactChiSquareUpperQuantile(alpha, law.df);
    return NoncentralChiSquareUpperTail(critical, law.df, law.noncentrality);
}

double AsymptoticPower(const ValueProbability& truth, double p0, int n, double alpha,
                       double minExpected) {
    return AsymptoticPowerAt(AsymptoticLawOf(truth, p0, n, minExpected), alpha);
}
