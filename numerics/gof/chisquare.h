// The chi-square goodness-of-fit test of a tabulated sample against a geometric hypothesis.
// Class i < k - 1 is the value i; the last class is the open tail k - 1, k, ... with
// probability 1 - (sum of the others). Neighbouring classes are merged greedily from class 0
// upwards until each group expects at least the settings' least count (5 unless told); a final
// group short of it joins its left neighbour. The statistic, Pearson's sum (O - E)^2 / E
// unless told, is summed over the groups.
#pragma once

#include <vector>

#include "numerics/gof/test_settings.h"

class GeomDistribution;
class Sample;

// The significance level offered before any other is chosen: the conventional 5%.
inline constexpr double kDefaultLevel = 0.05;

// What the last of a sample's classes stands for: the open tail k - 1, k, ... (the test's
// classes, and the page's numbers), or the value k - 1 alone (the bar chart's expected bars).
enum class LastClass { kOpenTail, kValue };

// The probabilities of the k classes of a sample under `hypothesis`, into out[0 .. k): p q^i for
// the values i < k - 1 (GeometricTerms), and the last class as `last` says, the open tail being
// 1 less the others added in order.
void ClassProbabilities(const GeomDistribution& hypothesis, int k, double* out,
                        LastClass last = LastClass::kOpenTail);

// The greedy grouping as a walk over the class probabilities in order: the open group takes the
// next class while it expects less than the least count, else it closes and the class opens the
// next group; at the end a last group short of the least count joins the group before it, if
// there is one. ChiSquareTest::Group walks a sample's classes so, and SharedGrouping walks the
// terms once for many samples and finishes each sample's walk with its own last class: both
// through this one rule, so their groups are the same to the bit.
class GreedyGrouping {
  public:
    // For a sample of n, groups expecting at least minExpected; `first` is class 0's
    // probability.
    GreedyGrouping(double n, double minExpected, double first)
        : m_n(n), m_minExpected(minExpected), m_open(first) {}

    // The next class, of probability p: true when the open group closed before it (its
    // probability then in `closed`) and p opened the next; false when the open group took it.
    bool Take(double p, double& closed) {
        if (m_n * m_open < m_minExpected) {
            m_open += p;
            return false;
        }
        closed = m_open;
        m_open = p;
        ++m_closed;
        return true;
    }
    // After the last class: whether the open group joins the last closed group rather than
    // closing as a group of its own.
    bool LastJoinsBefore() const { return m_n * m_open < m_minExpected && m_closed > 0; }

    double Open() const { return m_open; }
    int Closed() const { return m_closed; }

  private:
    double m_n;
    double m_minExpected;
    double m_open;     // probability of the open group
    int m_closed = 0;  // groups closed so far
};

class ChiSquareTest {
  public:
    // No classes until Reset.
    ChiSquareTest() = default;
    // The class table of `sample` (tabulated, at least one value) against `hypothesis`.
    ChiSquareTest(const GeomDistribution* hypothesis, const Sample* sample);

    // Builds the class table anew in place, as the constructor does; the arrays keep their
    // storage, so a repeated experiment needs no allocation per repetition.
    void Reset(const GeomDistribution* hypothesis, const Sample* sample);
    // The same from a frequency table: `k` classes counted in freq, n values (k >= 0).
    void Reset(const GeomDistribution* hypothesis, const int* freq, int k, int n);

    // Merges the classes into groups, each expecting at least the settings' least count; call
    // once after construction.
    void Group(const TestSettings& settings = {});
    // The settings' statistic over the groups. Changes nothing.
    double Statistic() const;
    // Another statistic over the same groups. Changes nothing.
    double StatisticBy(const ::Statistic& statistic) const;

    // Observed count of each class; after grouping, of each group, then -1 up to k.
    std::vector<int> m_observed;
    // Hypothesis probability of each class; after grouping, of each group, then -1.0 up to k.
    std::vector<double> m_probabilities;
    // After grouping, the class each group ends before, group by group (the last: k).
    std::vector<int> m_ends;
    // k, the sample's number of classes; after grouping, the number of groups.
    int m_classes = 0;
    // n, the sample size.
    int m_sampleSize = 0;
    // What Group was told.
    TestSettings m_settings;
};

// The parameters of the hypothesis estimated from the sample, each taking a degree of freedom:
// none for p0 given, one (p) for either estimate.
constexpr int EstimatedParameters(Hypothesis hypothesis) {
    return hypothesis == Hypothesis::kP0Given ? 0 : 1;
}
// The degrees of freedom of a test with `groups` groups: groups - 1, less the estimated ones.
constexpr int DegreesOfFreedom(int groups, Hypothesis hypothesis) {
    return groups - 1 - EstimatedParameters(hypothesis);
}
// A test of the repeated experiments left without a degree of freedom (a single group for p0
// given, fewer than three for p estimated) cannot accept: its p-level is 0 (below every level)
// and it rejects at every level, 0 included. ("Generate Sample" alone passes such a test on
// with 0 degrees of freedom, whose p-level is 1.)
inline bool CannotAccept(int groups, Hypothesis hypothesis = Hypothesis::kP0Given) {
    return DegreesOfFreedom(groups, hypothesis) < 1;
}
// The p-level of a repeated test with `groups` groups and its `statistic`, the tail evaluated
// as `tails` says.
double RepeatedTestPLevel(int groups, double statistic,
                          ChiSquareTails tails = ChiSquareTails::kClassic,
                          Hypothesis hypothesis = Hypothesis::kP0Given);
// The rule of a repeated test at a level: a test that cannot accept rejects; any other rejects
// when its statistic does on its degrees of freedom, as `rejects(statistic, df)` decides (by
// the p-level, or by bounds that give the same answer).
template <class Rejects>
bool RepeatedTestRejectsBy(int groups, double statistic, Rejects rejects,
                           Hypothesis hypothesis = Hypothesis::kP0Given) {
    return CannotAccept(groups, hypothesis) ||
           rejects(statistic, DegreesOfFreedom(groups, hypothesis));
}
// Whether a repeated test rejects at `alpha`, its p-level evaluated as `tails` says.
bool RepeatedTestRejects(int groups, double statistic, double alpha,
                         ChiSquareTails tails = ChiSquareTails::kClassic,
                         Hypothesis hypothesis = Hypothesis::kP0Given);
