// The chi-square test of one hypothesis for many samples of one size, arranged so that a sample
// costs little more than its counts.
//
// ChiSquareTest builds the class probabilities p q^i and merges them greedily from class 0
// until each group expects the settings' least count; of all that, only the last
// class (the open tail, 1 - the sum of the others) depends on the sample, through its number of
// classes k. So the terms, their running sums and the greedy grouping over the terms are made once,
// as far as the samples reach; a sample with k classes takes the grouping as it stood after class k
// - 2 and finishes it with its own last class. Every number is computed by the same operations in
// the same order as ChiSquareTest's, so the statistic and the number of groups are the same to the
// bit.
//
// Its storage grows with the classes the samples reach, about 40 bytes a class: under 1 MB at
// p >= 0.01, some 8 MB at the smallest model parameter (0.0001, up to about 2e5 classes).
#pragma once

#include <vector>

#include "numerics/gof/chisquare.h"
#include "numerics/models/variates.h"

class SharedGrouping {
  public:
    // For samples of size n tested against `hypothesis` as `settings` say; forgets the
    // grouping before.
    void Reset(const GeomDistribution& hypothesis, int n, const TestSettings& settings);

    // The number of groups of a sample with `k` classes and counts freq[0..k), and its
    // statistic (the settings'). k is at least 1.
    int Score(const int* freq, int k, double& statistic);
    // The same for `count` statistics on the same groups, into out[0 .. count): each as Score
    // gives it alone, to the bit (the groups are made once and each sums its terms in order).
    int Score(const int* freq, int k, const Statistic* statistics, int count, double* out);

  private:
    struct Closed {
        int end;  // each group begins where the one before it ends
        double probability;
        double expected;  // n * probability
    };
    // The groups of a sample with k classes: the first `unchanged` of the groups the prefix
    // closed, then `others` more: the prefix's last group if the final part merges into it,
    // the one closed at the last class, if any, and the final one.
    struct Plan {
        int unchanged;
        int others;
        struct {
            int end;
            double expected;
        } group[3];
    };

    // Plans are kept for the tables most samples have; a wider table costs far more to count
    // than its plan to make.
    static constexpr int kKeptPlans = 256;

    // Terms, sums and states up to class k - 2, and the plans up to k classes (at most
    // kKeptPlans of them).
    void Extend(int k);
    // The end of ChiSquareTest::Group for k classes, from the state after class k - 2.
    Plan MakePlan(int k) const;
    // Score for a statistic whose kind is a constant where it is compiled (FixedStatistic).
    template <class Fixed>
    int ScoreBy(Fixed fixed, const int* freq, int k, double& statistic);
    // Calls add(observed, expected) for each group of a sample of k classes, in order; returns
    // the number of groups.
    template <class Add>
    int Walk(const int* freq, int k, Add add);

    GeometricTerms m_terms{0.0};
    double m_n = 0.0;
    TestSettings m_settings;
    std::vector<double> m_sums;            // m_sums[j]: terms 0 .. j - 1 added in order
    std::vector<GreedyGrouping> m_states;  // after class j of the grouping over the terms
    std::vector<Closed> m_closed;
    std::vector<Plan> m_plans;  // m_plans[k - 2]: for samples of k classes
    Plan m_wide{};              // the plan of the last sample beyond those kept
    std::vector<int> m_below;   // m_below[c]: the counts of classes 0 .. c - 1
    // A sample's groups, observed, expected and ln(observed / expected), for several
    // statistics.
    std::vector<double> m_observed, m_expected, m_logRatios;
};
