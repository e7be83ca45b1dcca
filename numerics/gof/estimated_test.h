// A sample tested against the geometric law with p estimated from it, the hypotheses
// Hypothesis::kMaxLikelihood and kGrouped. Both engines test such a sample by this one
// function, so that they agree to the bit.
//
// Maximum likelihood: p-hat = 1 / (1 + mean) = n / (n + sum of the values), the sum exact in
// integers, so p-hat is the quotient rounded once; the classes and their groups are made under
// p-hat by the rule of ChiSquareTest::Group (ClassProbabilities, GreedyGrouping), and every
// statistic is summed over them under p-hat.
//
// Grouped: the groups are made under p-hat as above and kept; then p is the maximum of the
// grouped multinomial likelihood on them, sum_j O_j ln P_j(p), and every statistic is summed
// over the same groups under that p. Regrouping under the grouped estimate until both are
// stable can cycle between two groupings, so the groups stay those of p-hat.
//
// In t = -ln(1 - p) a group of classes a .. b - 1 has P = e^(-a t) (1 - e^(-(b - a) t)) and the
// open last group from a has P = e^(-a t), so each ln P is concave in t (-a t is linear, and
// ln(1 - e^(-w t)) has the second derivative -w^2 e^(-w t) / (1 - e^(-w t))^2 < 0): the
// likelihood is concave in t, and unimodal in p, which is increasing in t. Its derivative, the
// score, falls strictly from +inf at t -> 0 (where a group before the last has a value) to
// -sum O_j a_j < 0 as t -> inf (the last group holds the largest value and begins past class
// 0), so it has one root, found by TOMS 748 (Boost.Math) within a bracket that doubling or
// halving from p-hat's t has shown to hold it, to the precision of a double.
#pragma once

#include <optional>
#include <vector>

#include "numerics/gof/chisquare.h"
#include "numerics/gof/test_settings.h"

// p-hat of the n values counted in freq[0 .. k): n / (n + their sum); 1 when every value is 0.
double MaximumLikelihoodP(const int* freq, int k, int n);

// The p that maximises the grouped likelihood of `groups` groups: group j holds observed[j]
// values of the classes from ends[j - 1] (0 for the first) up to ends[j] - 1, the last group
// the open tail from ends[groups - 2] on (ChiSquareTest's m_ends and m_observed). `start`, in
// (0, 1), is where the search begins (p-hat). None where no value lies before the last group
// (the likelihood then grows towards p = 0, where the last group takes all the probability)
// or where there are fewer than two groups.
std::optional<double> GroupedLikelihoodP(const int* ends, const int* observed, int groups,
                                         double start);

class EstimatedTest {
  public:
    // Tests the sample of n values counted in freq[0 .. k) (k >= 1, the last class its largest
    // value) as settings.hypothesis says (an estimated one): returns its number of groups and
    // puts each of statistics[0 .. count) on them into out[0 .. count). A grouped test whose
    // estimate does not exist returns 0 groups and NaN statistics: it is untestable, as
    // CannotAccept says of fewer than three groups.
    int Score(const int* freq, int k, int n, const TestSettings& settings,
              const Statistic* statistics, int count, double* out);

    // p-hat of the last sample scored, and the p its statistics are under (p-hat, or the grouped
    // estimate; NaN where none exists).
    double MaximumLikelihood() const { return m_maximumLikelihood; }
    double Estimate() const { return m_estimate; }
    // The last sample's grouped test, its probabilities under Estimate().
    const ChiSquareTest& Test() const { return m_test; }

  private:
    ChiSquareTest m_test;
    std::vector<double> m_classes;  // the class probabilities under the grouped estimate
    double m_maximumLikelihood = 0.0;
    double m_estimate = 0.0;
};
