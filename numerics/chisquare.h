// Pearson's chi-square goodness-of-fit test of a tabulated sample against a geometric
// hypothesis. Class i < k - 1 is the value i; the last class is the open tail k - 1, k, ...
// with probability 1 - (sum of the others). Neighbouring classes are merged greedily from
// class 0 upwards until each group expects at least 5; a final group short of 5 joins its
// left neighbour. The statistic is sum (O - E)^2 / E over the groups.
#pragma once

#include <vector>

class GeomDistribution;
class Sample;

// A group closes once it expects this many: the rule of thumb that keeps Pearson's statistic
// near its chi-square law (Cochran 1954). The pages and reports use it; a sweep may be told
// another (some textbooks ask for 1, some for 10).
inline constexpr double kMinExpected = 5.0;

class ChiSquareTest {
  public:
    // The class table of `sample` (tabulated, at least one value) against `hypothesis`.
    ChiSquareTest(const GeomDistribution* hypothesis, const Sample* sample);

    // Builds the class table anew in place, as the constructor does; the arrays keep their
    // storage, so a repeated experiment needs no allocation per repetition.
    void Reset(const GeomDistribution* hypothesis, const Sample* sample);

    // Merges the classes into groups, each expecting at least `minExpected`; call once after
    // construction.
    void Group(double minExpected = kMinExpected);
    // The statistic over the groups. Changes nothing.
    double Statistic() const;

    // Observed count of each class; after grouping, of each group, then -1 up to k.
    std::vector<int> m_observed;
    // Hypothesis probability of each class; after grouping, of each group, then -1.0 up to k.
    std::vector<double> m_probabilities;
    // k, the sample's number of classes; after grouping, the number of groups.
    int m_classes;
    // n, the sample size.
    int m_sampleSize;
};

// A test of the repeated experiments left with a single group has no degree of freedom: it
// cannot accept, so its p-level is 0 (below every level) and it rejects at every level, 0
// included. ("Generate Sample" alone passes such a test on with 0 degrees of freedom, whose
// p-level is 1.)
inline bool CannotAccept(int groups) {
    return groups == 1;
}
// The p-level of a repeated test with `groups` groups and Pearson's `statistic`.
double RepeatedTestPLevel(int groups, double statistic);
// Whether a repeated test rejects at `alpha`.
bool RepeatedTestRejects(int groups, double statistic, double alpha);
