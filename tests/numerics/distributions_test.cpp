#include "numerics/distributions/distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/gof/rejection.h"

namespace {

// Tolerances: the worked values below are given to seven decimals; the quantile searches stop
// at a relative step of 1e-5.
constexpr double kSeven = 5e-8;
constexpr double kSearch = 2e-4;

struct PointCase {
    double in;
    double out;
    double tolerance;
};

// Reference values: Abramowitz & Stegun 26.2.19 evaluated by hand (its error is below 1.5e-7,
// so 1.96 gives 0.0249980 against the exact 0.0249979).
TEST(NormalDistribution, UpperTail) {
    const PointCase cases[] = {
        {0.0, 0.5, 0.0},          {1.96, 0.0249980, kSeven}, {-1.96, 0.9750020, kSeven},
        {7.0, 2.7466e-12, 1e-15}, {7.000001, 0.0, 0.0},      {-8.0, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        double z = c.in;
        double q = -1.0;
        NormalDistribution(1, z, q);
        EXPECT_NEAR(q, c.out, c.tolerance) << "z = " << c.in;
        EXPECT_EQ(z, c.in);
    }
}

TEST(NormalDistribution, Quantile) {
    const PointCase cases[] = {
        {0.05, 1.64485, 0.0},
        {0.95, -1.64485, 0.0},
        {0.025, 1.95996, 0.0},
        {0.01, 2.32635, 0.0},
        {0.995, -2.57583, 0.0},
        {0.5, 0.0, 0.0},
        {0.1, 1.2815516, kSeven},
        {0.9, -1.2815516, kSeven},
        {0.3, 0.5244005, kSeven},
        // Beyond the 1e-15 of the exact 0.5, where 4 r (1 - r) rounds to 1: the point is 0.
        {0.5 - 4e-15, 0.0, 1e-7},
        {0.5 + 4e-15, 0.0, 1e-7},
    };
    for (const auto& c : cases) {
        double z = 123.0;
        double q = c.in;
        NormalDistribution(2, z, q);
        EXPECT_NEAR(z, c.out, c.tolerance) << "q = " << c.in;
        EXPECT_EQ(q, c.in);
    }
}

// Far out the quantile is the exact point of the normal tail (worked with erfc in double
// precision by bisection), up to the edge of the tail's range, 7, which it is at 0 and 1
// themselves; and it falls as q grows, all the way.
TEST(NormalDistribution, QuantileFarOut) {
    const PointCase cases[] = {
        {1e-3, 3.0902323, kSeven},   {1e-4, 3.7190165, kSeven}, {1e-6, 4.7534243, kSeven},
        {9.2e-8, 5.2148158, kSeven}, {1e-9, 5.9978070, kSeven}, {1.0 - 1e-9, -5.9978070, 1e-6},
        {1e-12, 7.0, 0.0},           {0.0, 7.0, 0.0},           {1.0, -7.0, 0.0},
    };
    for (const auto& c : cases) {
        double z = 0.0;
        double q = c.in;
        NormalDistribution(2, z, q);
        EXPECT_NEAR(z, c.out, c.tolerance) << "q = " << c.in;
    }
    double z = 0.0;
    double q = std::numeric_limits<double>::quiet_NaN();
    NormalDistribution(2, z, q);
    EXPECT_TRUE(std::isnan(z));

    // In order from 1e-13 to 0.4, 200 points a decade (0.01 among them: the customary levels'
    // five decimals stay in order with the points beside them).
    double previous = NormalUpperQuantile(1e-13);
    for (int i = 1; i <= 12 * 200 + 120; ++i) {
        const double r = 1e-13 * std::pow(10.0, i / 200.0);
        const double point = NormalUpperQuantile(r);
        ASSERT_LE(point, previous) << "r = " << r;
        previous = point;
    }
}

TEST(Distributions, OtherModesChangeNothing) {
    for (int mode : {0, 3, -1}) {
        double z = 1.5, q = 0.25, x = 2.5, r = 0.75;
        NormalDistribution(mode, z, q);
        ChiSquareDistribution(mode, 3.0, x, r);
        EXPECT_EQ(z, 1.5);
        EXPECT_EQ(q, 0.25);
        EXPECT_EQ(x, 2.5);
        EXPECT_EQ(r, 0.75);
    }
}

struct TailCase {
    double df;
    double x;
    double q;
    double tolerance;
};

TEST(ChiSquareDistribution, UpperTail) {
    const TailCase cases[] = {
        {2, 0.3, 0.8607080, kSeven},      // e^-0.15
        {1, 3.84, 0.0500438, kSeven},     //
        {3, 7.8147, 0.0500004, kSeven},   //
        {0, 1.0, 0.6065307, kSeven},      // e^-0.5: the even series with no terms
        {41, 56.942, 0.0499581, kSeven},  // Wilson-Hilferty
        {40, 55.758, 0.05, 1e-4},         // still the exact series
        {2, 1e-16, 1.0, 0.0},             // within 1e-15 of 0 counts as 0
        {7, 0.0, 1.0, 0.0},
        {100, 0.0, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        double x = c.x;
        double q = -1.0;
        ChiSquareDistribution(1, c.df, x, q);
        EXPECT_NEAR(q, c.q, c.tolerance) << "df = " << c.df << ", x = " << c.x;
    }
    // Exactly e^(-x/2) for two degrees of freedom: the series adds nothing.
    double x = 0.3, q = 0.0;
    ChiSquareDistribution(1, 2, x, q);
    EXPECT_EQ(q, std::exp(-0.15));
}

// The boundary at 40: the series and the approximation differ measurably there, so taking the
// wrong branch on either side moves the result.
TEST(ChiSquareDistribution, SeriesUpToFortyDegrees) {
    double x = 55.758, series = 0.0;
    ChiSquareDistribution(1, 40, x, series);
    const double v = 2.0 / (9.0 * 40);
    const double z = (std::pow(55.758 / 40, 0.3333333333) - 1.0 + v) / std::sqrt(v);
    double wilson = 0.0, zz = z;
    NormalDistribution(1, zz, wilson);
    EXPECT_GT(std::fabs(series - wilson), 1e-6);
}

// Above 40 degrees of freedom the p-level is Wilson-Hilferty's; its error against the exact
// tail Q(df/2, x/2) (the regularised incomplete gamma function in 113-bit arithmetic) stays
// within the measured bounds of distributions.cpp: at the tail of about 0.75 where it is
// largest, and near 0.05 and 0.001.
TEST(ChiSquarePLevel, WilsonHilfertyWithinItsMeasuredError) {
    const TailCase cases[] = {
        {41, 34.711, 0.74501558410527136, 2.9e-4},
        {42, 35.696, 0.74274565079193222, 2.9e-4},
        {41, 56.942, 0.050003548066667021, 4.6e-5},
        {41, 74.745, 0.00099998452018102, 2.2e-5},
        {100, 90.340, 0.74499935424058927, 1.2e-4},
        {100, 149.449, 0.0010000462217732489, 1.1e-5},
        {1000, 970.169, 0.74500296012381528, 1.1e-5},
        {250000, 249533.755, 0.74499990504426294, 1.6e-7},
        {250000, 252190.825, 0.0010000006685465205, 5e-8},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ChiSquarePLevel(c.x, static_cast<int>(c.df)), c.q, c.tolerance)
            << "df = " << c.df << ", x = " << c.x;
    }
}

TEST(ChiSquareDistribution, Quantile) {
    const TailCase cases[] = {
        {1, 3.8414432, 0.05, 1e-7},  // 1.95996^2
        {2, 5.9914645, 0.05, 1e-7},  // -2 ln 0.05
        {3, 7.8147, 0.05, 7.8147 * kSearch},
        {10, 18.307, 0.05, 18.307 * kSearch},
        {50, 67.505, 0.05, 67.505 * kSearch},
        {1, 0.0, 1.0 - 8e-15, 1e-12},  // q / 2 a few units from 0.5: the point is near 0
        {1, 32.841253, 1e-8, 1e-5},    // 5.7307289^2, once 49 (the quantile's old edge squared)
    };
    for (const auto& c : cases) {
        double x = -1.0;
        double q = c.q;
        ChiSquareDistribution(2, c.df, x, q);
        EXPECT_NEAR(x, c.x, c.tolerance) << "df = " << c.df;
        EXPECT_EQ(q, c.q) << "the level is given back";
    }
}

TEST(ChiSquareCdf, IsOneMinusTheTail) {
    EXPECT_NEAR(ChiSquareCdf(0.3, 2), 0.1392920, kSeven);
    EXPECT_EQ(ChiSquareCdf(0.3, 2), 1.0 - std::exp(-0.15));
    EXPECT_EQ(ChiSquareCdf(0.0, 0), 0.0);  // the p-level of a single group is 1
}

TEST(IsNearlyEqual, StrictBound) {
    EXPECT_FALSE(IsNearlyEqual(1e-15, 0.0));
    EXPECT_TRUE(IsNearlyEqual(0.9e-15, 0.0));
    EXPECT_TRUE(IsNearlyEqual(-0.9e-15, 0.0));
}

}  // namespace

// The bounds decide as the evaluation would, across the whole range, around the point where
// the decision turns to the last bit, and for the statistics the evaluation gets wrong on
// purpose (NaN, infinity, below 0). Levels so near 0 or 1 that no bound is made are in the table.
TEST(ChiSquareRejection, DecidesAsTheEvaluation) {
    const auto exact = [](double x, int df, double alpha) {
        return 1.0 - ChiSquareCdf(x, df) < alpha;
    };
    for (int df : {1, 2, 3, 7, 39, 40, 41, 100, 1000}) {
        for (double alpha : {0.05, 0.01, 0.5, 0.9, 1e-5, 1e-7, 0.9999995}) {
            SCOPED_TRACE(testing::Message() << "df " << df << " alpha " << alpha);
            const ChiSquareRejection rejection(df, alpha);
            const auto check = [&](double x) {
                ASSERT_EQ(rejection.Rejects(x), exact(x, df, alpha)) << "at " << x;
            };
            const double span = 4.0 * df + 60.0;
            for (int i = 0; i <= 20000; ++i) check(span * i / 20000.0);
            // Where the decision turns: bisected, then every neighbour within 2e-4 of it.
            double low = 0.0, high = span;
            while (!exact(high, df, alpha) && high < 1e9) high *= 2.0;
            for (int i = 0; i < 100; ++i) {
                const double mid = (low + high) / 2.0;
                (exact(mid, df, alpha) ? high : low) = mid;
            }
            for (int k = -2000; k <= 2000; ++k) check(high * (1.0 + k * 1e-7));
            for (double x = high, i = 0; i < 50; ++i) {
                check(x);
                x = std::nextafter(x, 0.0);
            }
            const double inf = std::numeric_limits<double>::infinity();
            for (double x : {-1.0, -1e-300, -0.0, 1e300, 1.7976931348623157e308, inf, -inf,
                             std::numeric_limits<double>::quiet_NaN()}) {
                check(x);
            }
        }
    }
}
