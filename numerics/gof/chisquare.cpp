/*
 * Carries a geometric hypothesis and a table of class counts to a chi-square statistic, and a
 * statistic to a p-level or a decision. Reset copies the counts and fills in the class
 * probabilities, Group merges neighbouring classes in place, and Statistic sums one term per
 * group. Group overwrites the per-class values and stores the settings Statistic reads, so the
 * order is Reset, Group, Statistic, with a new Reset before grouping afresh.
 */
#include "numerics/gof/chisquare.h"

#include "numerics/distributions/distributions.h"
#include "numerics/distributions/exact_chi_square.h"
#include "numerics/models/sample.h"
#include "numerics/models/variates.h"

ChiSquareTest::ChiSquareTest(const GeomDistribution* hypothesis, const Sample* sample) {
    Reset(hypothesis, sample);
}

void ChiSquareTest::Reset(const GeomDistribution* hypothesis, const Sample* sample) {
    Reset(hypothesis, sample->m_frequencies.data(), sample->m_classes, sample->m_size);
}

void ChiSquareTest::Reset(const GeomDistribution* hypothesis, const int* freq, int k, int n) {
    // Storage first: if it cannot be had, the test keeps its former, consistent contents.
    m_probabilities.resize(k);
    // Group records at most one end per class, so its push_backs stay within this capacity.
    m_ends.reserve(k);
    m_observed.assign(freq, freq + k);
    m_classes = k;
    m_sampleSize = n;
    // An empty table has no classes to give probabilities (and may come with no hypothesis).
    if (k > 0) ClassProbabilities(*hypothesis, k, m_probabilities.data());
}

void ClassProbabilities(const GeomDistribution& hypothesis, int k, double* out, LastClass last) {
    if (k <= 0) return;
    GeometricTerms terms(hypothesis.m_p);
    double sum = 0.0;
    for (int i = 0; i < k - 1; ++i) {
        out[i] = terms.Next();
        sum += out[i];
    }
    // With terms 0.5, 0.25, 0.125 and k = 3, an open tail gives the last class 0.25, making the
    // sum 1; otherwise it keeps its own 0.125.
    out[k - 1] = last == LastClass::kOpenTail ? 1.0 - sum : terms.Next();
}

void ChiSquareTest::Group(const TestSettings& settings) {
    m_settings = settings;
    const int k = m_classes;
    if (k == 0) return;
    GreedyGrouping walk(m_sampleSize, settings.minExpected, m_probabilities[0]);
    int a = m_observed[0];  // the open group's count
    int g = 0;
    m_ends.clear();
    for (int j = 1; j < k; ++j) {
        double closed = 0.0;
        // On true, class j starts a new group and `closed` holds the finished one's probability.
        // Writing in place is sound because g < j: slot g has already been read.
        if (walk.Take(m_probabilities[j], closed)) {
            m_probabilities[g] = closed;
            m_observed[g] = a;
            m_ends.push_back(j);
            ++g;
            a = m_observed[j];
        } else {
            a += m_observed[j];
        }
    }
    // The leftover group is merged into the last closed one, whose end moves to k; this needs g >=
    // 1.
    if (walk.LastJoinsBefore()) {
        m_probabilities[g - 1] += walk.Open();
        m_observed[g - 1] += a;
        m_ends.back() = k;
    } else {
        m_probabilities[g] = walk.Open();
        m_observed[g] = a;
        m_ends.push_back(k);
        ++g;
    }
    for (int i = g; i < k; ++i) {
        m_probabilities[i] = -1.0;
        m_observed[i] = -1;
    }
    m_classes = g;
}

double ChiSquareTest::Statistic() const {
    return StatisticBy(m_settings.statistic);
}

// Leaves the groups untouched, so several statistics can be taken from one grouping.
double ChiSquareTest::StatisticBy(const ::Statistic& statistic) const {
    return WithStatistic(statistic, [this](auto fixed) {
        const double n = m_sampleSize;
        double s = 0.0;
        for (int i = 0; i < m_classes; ++i) s += fixed.Term(m_observed[i], n * m_probabilities[i]);
        return s;
    });
}

double RepeatedTestPLevel(int groups, double statistic, ChiSquareTails tails,
                          Hypothesis hypothesis) {
    return CannotAccept(groups, hypothesis)
               ? 0.0
               : ChiSquarePLevelBy(tails, statistic, DegreesOfFreedom(groups, hypothesis));
}

bool RepeatedTestRejects(int groups, double statistic, double alpha, ChiSquareTails tails,
                         Hypothesis hypothesis) {
    return RepeatedTestRejectsBy(
        groups, statistic,
        [alpha, tails](double x, int df) {
            return PLevelRejects(ChiSquarePLevelBy(tails, x, df), alpha);
        },
        hypothesis);
}
