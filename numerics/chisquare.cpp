#include "numerics/chisquare.h"

#include "numerics/distributions.h"
#include "numerics/sample.h"
#include "numerics/variates.h"

ChiSquareTest::ChiSquareTest(const GeomDistribution* hypothesis, const Sample* sample) {
    Reset(hypothesis, sample);
}

void ChiSquareTest::Reset(const GeomDistribution* hypothesis, const Sample* sample) {
    const int k = sample->m_classes;
    // Storage first: if it cannot be had, the test keeps its former, consistent contents.
    m_probabilities.resize(k);
    m_observed.assign(sample->m_frequencies.begin(), sample->m_frequencies.begin() + k);
    m_classes = k;
    m_sampleSize = sample->m_size;
    if (k == 0) return;

    // Classes 0 .. k - 2 are the values, the last the open tail: 1 less the others.
    GeometricTerms terms(hypothesis->m_p);
    double sum = 0.0;
    for (int i = 0; i < k - 1; ++i) {
        m_probabilities[i] = terms.Next();
        sum += m_probabilities[i];
    }
    m_probabilities[k - 1] = 1.0 - sum;
}

void ChiSquareTest::Group(double minExpected) {
    const int k = m_classes;
    if (k == 0) return;
    const double n = m_sampleSize;
    double x = m_probabilities[0];
    int a = m_observed[0];
    int g = 0;
    for (int j = 1; j < k; ++j) {
        if (n * x < minExpected) {
            x += m_probabilities[j];
            a += m_observed[j];
        } else {
            m_probabilities[g] = x;
            m_observed[g] = a;
            ++g;
            x = m_probabilities[j];
            a = m_observed[j];
        }
    }
    if (n * x < minExpected && g > 0) {
        m_probabilities[g - 1] += x;
        m_observed[g - 1] += a;
    } else {
        m_probabilities[g] = x;
        m_observed[g] = a;
        ++g;
    }
    for (int i = g; i < k; ++i) {
        m_probabilities[i] = -1.0;
        m_observed[i] = -1;
    }
    m_classes = g;
}

double ChiSquareTest::Statistic() const {
    const double n = m_sampleSize;
    double s = 0.0;
    for (int i = 0; i < m_classes; ++i) {
        const double e = n * m_probabilities[i];
        const double d = m_observed[i] - e;
        s += d * d / e;
    }
    return s;
}

double RepeatedTestPLevel(int groups, double statistic) {
    return CannotAccept(groups) ? 0.0 : ChiSquarePLevel(statistic, groups - 1);
}

bool RepeatedTestRejects(int groups, double statistic, double alpha) {
    return CannotAccept(groups) || ChiSquareRejects(statistic, groups - 1, alpha);
}
