#include "numerics/gof/chisquare.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "numerics/models/sample.h"
#include "numerics/models/variates.h"

namespace {

// A tabulated sample whose frequency table is `counts` (values 0 .. counts.size() - 1).
Sample Tabulated(const std::vector<int>& counts) {
    const int n = std::accumulate(counts.begin(), counts.end(), 0);
    Sample s(n);
    int i = 0;
    for (int value = 0; value < static_cast<int>(counts.size()); ++value)
        for (int c = 0; c < counts[value]; ++c) s.m_values[i++] = value;
    s.Tabulate();
    return s;
}

struct GroupCase {
    double p0;
    std::vector<int> counts;
    std::vector<int> groupCounts;
    std::vector<double> groupProbabilities;
    double statistic;
};

// Worked by hand: n = 20, expected counts n * p0 (1 - p0)^k with the open tail last.
TEST(ChiSquareTest, GroupsAndStatistic) {
    const GroupCase cases[] = {
        // 10, 5, 2.5, 1.25, 1.25 expected: an expected count of exactly 5 closes {1}.
        {0.5, {9, 6, 3, 1, 1}, {9, 6, 5}, {0.5, 0.25, 0.25}, 0.1 + 0.2 + 0.0},
        // 12, 4.8, 1.92, 1.28: {1, 2} closes at 6.72, the tail alone joins it.
        {0.6, {13, 4, 2, 1}, {13, 7}, {0.6, 0.4}, 1.0 / 12 + 1.0 / 8},
        // 10, 5, 5: three groups.
        {0.5, {10, 6, 4}, {10, 6, 4}, {0.5, 0.25, 0.25}, 0.0 + 0.2 + 0.2},
        // Every value 0: one class with probability 1.
        {0.5, {20}, {20}, {1.0}, 0.0},
        // p0 = 0: all classes but the tail have probability 0, everything merges.
        {0.0, {5, 5, 10}, {20}, {1.0}, 0.0},
        // p0 = 1 against values above 0: class 0 holds probability 1, one group remains.
        {1.0, {10, 6, 4}, {20}, {1.0}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "p0 = " << c.p0 << ", k = " << c.counts.size());
        const Sample s = Tabulated(c.counts);
        ExpGeom hypothesis(c.p0);
        ChiSquareTest t(&hypothesis, &s);
        const int k = static_cast<int>(c.counts.size());
        ASSERT_EQ(t.m_classes, k);
        t.Group();
        const int g = static_cast<int>(c.groupCounts.size());
        ASSERT_EQ(t.m_classes, g);
        for (int i = 0; i < g; ++i) {
            EXPECT_EQ(t.m_observed[i], c.groupCounts[i]) << "group " << i;
            EXPECT_NEAR(t.m_probabilities[i], c.groupProbabilities[i], 1e-15) << "group " << i;
        }
        for (int i = g; i < k; ++i) {
            EXPECT_EQ(t.m_observed[i], -1);
            EXPECT_EQ(t.m_probabilities[i], -1.0);
        }
        EXPECT_NEAR(t.Statistic(), c.statistic, 1e-12);
        // Reading changes nothing: the groups are as they were.
        for (int i = 0; i < g; ++i) EXPECT_EQ(t.m_observed[i], c.groupCounts[i]) << "group " << i;
        EXPECT_EQ(t.m_classes, g);
    }
}

// The tail class is 1 minus the sum as accumulated, and the other classes are
// Probability(i) bit for bit, although the table builds them as a running product.
TEST(ChiSquareTest, ClassTableMatchesProbability) {
    std::vector<int> counts(60, 1);
    const Sample s = Tabulated(counts);
    for (double p0 : {0.05, 0.1, 0.3, 0.55, 0.999}) {
        ExpGeom h(p0);
        ChiSquareTest t(&h, &s);
        double sum = 0.0;
        for (int i = 0; i < 59; ++i) {
            ASSERT_EQ(t.m_probabilities[i], h.Probability(i)) << "p0 " << p0 << " class " << i;
            sum += h.Probability(i);
        }
        EXPECT_EQ(t.m_probabilities[59], 1.0 - sum);
    }
}

// Grouping keeps both sums, and every group but possibly the only one expects at least 5.
TEST(ChiSquareTest, GroupingKeepsSumsOnSimulatedSamples) {
    RandomStream stream = RandomStream::Seeded(2024);
    Sample s(137);
    ChiSquareTest t(nullptr, &s);  // no classes yet: a test can be reset later
    for (double p : {0.02, 0.2, 0.7}) {
        BernullyGeom model(p);
        for (int rep = 0; rep < 50; ++rep) {
            s.Generate(&model, stream);
            s.Tabulate();
            ExpGeom hypothesis(0.25);
            t.Reset(&hypothesis, &s);
            double before = 0.0;
            for (double x : t.m_probabilities) before += x;
            t.Group();
            int observed = 0;
            double after = 0.0;
            for (int i = 0; i < t.m_classes; ++i) {
                observed += t.m_observed[i];
                after += t.m_probabilities[i];
                if (t.m_classes > 1) {
                    EXPECT_GE(137 * t.m_probabilities[i], 5.0);
                }
            }
            EXPECT_EQ(observed, 137);
            EXPECT_NEAR(after, before, 1e-12);
        }
    }
}

}  // namespace
