// Pearson's chi-square goodness-of-fit test of a tabulated sample against a geometric
// hypothesis. Class i < k - 1 is the value i; the last class is the open tail k - 1, k, ...
// with probability 1 - (sum of the others). Neighbouring classes are merged greedily from
// class 0 upwards until each group expects at least 5; a final group short of 5 joins its
// left neighbour. The statistic is sum (O - E)^2 / E over the groups.
#pragma once

#include <vector>

class GeomDistribution;
class Sample;

class ChiSquareTest {
  public:
    // The class table of `sample` (tabulated, at least one value) against `hypothesis`.
    ChiSquareTest(const GeomDistribution* hypothesis, const Sample* sample);

    // Builds the class table anew in place, as the constructor does; the arrays keep their
    // storage, so a repeated experiment needs no allocation per repetition.
    void Reset(const GeomDistribution* hypothesis, const Sample* sample);

    // Merges the classes into groups; call once after construction.
    void Group();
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
