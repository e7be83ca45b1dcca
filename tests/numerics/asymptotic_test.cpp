#include "numerics/studies/asymptotic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/gof/chisquare.h"
#include "numerics/models/variates.h"

namespace {

// The groups a sample of n with k classes (largest value k - 1) forms, grouped by the test
// itself.
int SampleGroups(double p0, int n, double minExpected, int k) {
    Sample sample(n);
    std::fill(sample.m_values.begin(), sample.m_values.end(), 0);
    sample.m_values.back() = k - 1;
    sample.Tabulate();
    const ExpGeom hypothesis(p0);
    ChiSquareTest test(&hypothesis, &sample);
    test.Group({.minExpected = minExpected});
    return test.m_classes;
}

// The limit grouping is the most groups any sample forms, and the grouping of every sample
// whose largest value lies far enough out.
TEST(LimitGrouping, IsTheMostGroupsAnySampleForms) {
    struct Case {
        double p0;
        int n;
        double minExpected;
    };
    for (const Case& c : {Case{0.3, 11, 5.0}, Case{0.3, 144, 5.0}, Case{0.1, 630, 5.0},
                          Case{0.5, 1000, 1.0}, Case{0.05, 77, 10.0}, Case{0.9, 40, 5.0}}) {
        SCOPED_TRACE(testing::Message() << "p0 " << c.p0 << ", n " << c.n);
        const LimitGroups limit = LimitGroupingOf(c.p0, c.n, c.minExpected);
        const int groups = static_cast<int>(limit.first.size());
        int most = 0;
        for (int k = 1; k < 2000; ++k) {
            most = std::max(most, SampleGroups(c.p0, c.n, c.minExpected, k));
        }
        EXPECT_EQ(groups, most);
        EXPECT_EQ(SampleGroups(c.p0, c.n, c.minExpected, 1999), groups);
        for (double p : limit.probabilities) EXPECT_GE(c.n * p, c.minExpected);
    }
    // A walk past kMostLimitClasses gives none rather than taking hours.
    EXPECT_EQ(AsymptoticPower(GeometricValues(0.3), 1e-7, 10000000, 0.05, 5.0), -1.0);
    // Below the first n at which two groups form: one group, no degree of freedom.
    EXPECT_EQ(LimitGroupingOf(0.3, 10, 5.0).first.size(), 1u);
    EXPECT_EQ(AsymptoticPower(GeometricValues(0.4), 0.3, 10, 0.05, 5.0), -1.0);
}

// Rows worked out on their own in Python (the greedy walk over p0 (1 - p0)^k written anew;
// scipy.stats.ncx2.sf(chi2.isf(alpha, df), df, lambda)), within 1e-9 relative.
TEST(AsymptoticPower, AgreesWithScipyRows) {
    struct Case {
        double p, p0;
        int n;
        double alpha;
        int df;
        double lambda, power;
    };
    const Case cases[] = {
        {0.13, 0.1, 630, 0.01, 31, 39.59735012941892, 0.900625328638736},
        {0.13, 0.1, 629, 0.01, 31, 39.53449719270556, 0.8998944936801893},
        {0.012, 0.01, 2000, 0.01, 215, 57.7039698956825, 0.589410109369978},
        {0.4, 0.3, 100, 0.05, 7, 9.747651933288694, 0.6008379335849673},
        {0.3, 0.3, 50, 0.05, 5, 0.0, 0.05},
        {0.2, 0.25, 300, 0.1, 11, 23.188142528551587, 0.9627794800931979},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << ", p0 " << c.p0 << ", n " << c.n);
        const AsymptoticLaw law = AsymptoticLawOf(GeometricValues(c.p), c.p0, c.n, 5.0);
        EXPECT_EQ(law.df, c.df);
        EXPECT_NEAR(law.noncentrality, c.lambda,
                    1e-9 * c.lambda + 1e-20);  // p = p0: 0 or its rounding
        EXPECT_NEAR(AsymptoticPowerAt(law, c.alpha), c.power, 1e-9 * c.power);
    }
}

}  // namespace
