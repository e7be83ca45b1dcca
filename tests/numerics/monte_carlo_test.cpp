// The figures of a simulated result's error: Wilson intervals worked by hand, the DKW band, the
// Kolmogorov-Smirnov distance and its p-value against closed forms and published tables, and
// seeded studies whose truth is known.
#include "numerics/studies/monte_carlo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/engine/engine.h"
#include "numerics/engine/worker_pool.h"
#include "numerics/models/variates.h"
#include "numerics/studies/grid.h"

namespace {

// Tolerances: hand-worked values to six decimals; published critical values to five.
constexpr double kSix = 5e-7;

// (k + z^2/2 -+ z sqrt(k (m - k)/m + z^2/4)) / (m + z^2) with z = 1.959963984540054, worked
// out to six decimals.
TEST(WilsonInterval, HandWorkedValues) {
    struct Case {
        long long k, m;
        double lower, upper;
    };
    const Case cases[] = {
        {0, 10, 0.0, 0.277533},      {10, 10, 0.722467, 1.0},        {5, 10, 0.236593, 0.763407},
        {1, 20, 0.008881, 0.236131}, {81, 1000, 0.065650, 0.099557}, {50, 1000, 0.038130, 0.065314},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << " of " << c.m);
        const Interval i = WilsonInterval(c.k, c.m);
        EXPECT_NEAR(i.lower, c.lower, kSix);
        EXPECT_NEAR(i.upper, c.upper, kSix);
    }
    // The ends are exact: nothing below 0 at k = 0, nothing above 1 at k = m.
    EXPECT_EQ(WilsonInterval(0, 7).lower, 0.0);
    EXPECT_EQ(WilsonInterval(7, 7).upper, 1.0);
}

TEST(DkwHalfWidth, MassartsConstant) {
    EXPECT_NEAR(DkwHalfWidth(10000), 0.013581, kSix);  // sqrt(ln 40 / 20000)
    EXPECT_NEAR(DkwHalfWidth(100), 0.135810, kSix);
}

TEST(KolmogorovSmirnovUniform, Distance) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> values;
        double d;
    };
    const Case cases[] = {
        {{0.1, 0.4, 0.7}, 0.3},  // 1 - 0.7 at the last step
        {{0.7, 0.1, 0.4}, 0.3},  // in any order
        {{0.5}, 0.5},            //
        {{0.0, 0.0}, 1.0},       // all at 0: F jumps to 1 at once
        {{-3.0, 2.0}, 0.5},      // below 0 counts as 0, above 1 as 1
        {{0.5, nan}, 0.5},       // a NaN never reaches a level: F stays at 1/2
        {{}, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(KolmogorovSmirnovUniform(c.values), c.d, 1e-15);
}

// P(D_m >= d): the closed form at m = 1, the 5% critical values of the published tables
// (Massey, JASA 46 (1951) 68-78: 0.56328 at m = 5, 0.40925 at 10, 0.29408 at 20), and the
// limit law's 10%, 5% and 1% points 1.2238, 1.3581 and 1.6276 for large m.
TEST(KolmogorovPValue, ClosedFormsAndTables) {
    for (double d : {0.2, 0.5, 0.7, 0.99}) {
        EXPECT_NEAR(KolmogorovPValue(d, 1), d <= 0.5 ? 1.0 : 2.0 * (1.0 - d), 1e-12) << d;
    }
    EXPECT_NEAR(KolmogorovPValue(0.56328, 5), 0.05, 1e-5);
    EXPECT_NEAR(KolmogorovPValue(0.40925, 10), 0.05, 1e-5);
    EXPECT_NEAR(KolmogorovPValue(0.29408, 20), 0.05, 1e-5);
    const long long m = 1000000;
    const double scale = std::sqrt(static_cast<double>(m)) + 0.12 + 0.11 / 1000.0;
    EXPECT_NEAR(KolmogorovPValue(1.2238 / scale, m), 0.10, 1e-4);
    EXPECT_NEAR(KolmogorovPValue(1.3581 / scale, m), 0.05, 1e-4);
    EXPECT_NEAR(KolmogorovPValue(1.6276 / scale, m), 0.01, 1e-4);
    // The edges, and the two sides of m d = 100 at m = 3000 (m d^2 = 3.33, where the body's
    // method hands over to the tail's).
    EXPECT_EQ(KolmogorovPValue(0.0, 50), 1.0);
    EXPECT_EQ(KolmogorovPValue(1.0, 50), 0.0);
    EXPECT_NEAR(KolmogorovPValue(99.99 / 3000.0, 3000), KolmogorovPValue(100.01 / 3000.0, 3000),
                1e-4);
    EXPECT_LT(KolmogorovPValue(0.3, 100), 1e-6);
}

// Reference values, each in a different regime: for d > 1/2, where D+ and D- cannot both reach
// d, exactly twice the one-sided Birnbaum-Tingey sum (in rational or 50-digit arithmetic);
// otherwise the uniform order statistics as a Poisson process conditioned on m points, followed
// through the 2m boundary points in 113-bit arithmetic (it agrees with Durbin's matrix in
// 60-digit arithmetic to 25 digits). The tolerances are relative, a few times the measured
// error: the Pelz-Good series at m = 141 is the least accurate method.
TEST(KolmogorovPValue, ReferenceValues) {
    struct Case {
        long long m;
        double d, p, tolerance;
    };
    const Case cases[] = {
        {3, 0.2, 0.99822222222222222, 1e-15},          // 1 - 3! (2d - 1/3)^3 (Ruben-Gambino)
        {20, 0.3, 4.3067066658517827e-2, 1e-12},       // 1 - Durbin's matrix
        {100, 0.1, 0.25269275700639007, 1e-13},        //
        {140, 0.18, 1.9320018347828012e-4, 1e-10},     // between Durbin and the tail
        {141, 0.05, 0.85484310898652540, 5e-6},        // 1 - Pelz-Good
        {141, 0.15, 3.1058623535113340e-3, 5e-5},      // between Pelz-Good and the tail
        {10, 0.8508, 1.0961212055904056e-8, 1e-12},    // where the exact method used to
        {10, 0.8510, 1.0814516923563268e-8, 1e-12},    // hand over to the limit law, 22
        {10, 0.9, 2e-10, 1e-12},                       // times too large; 2 (1 - d)^m
        {15, 0.6948, 9.2101163825103593e-8, 1e-12},    // and 3.6 times too large here
        {1000, 0.53, 1.3060753727519087e-262, 1e-11},  // far in the tail
    };
    for (const Case& c : cases) {
        const double p = KolmogorovPValue(c.d, c.m);
        EXPECT_NEAR(p / c.p, 1.0, c.tolerance) << "m = " << c.m << ", d = " << c.d << ": " << p;
    }
}

// Wherever the method changes (m d = 1/2 and 1, m d^2 at the ends of both hand-over bands,
// d = 1/2, d = 1 - 1/m), the p-value falls steadily through the change: no step rises, and
// none falls by more than half again as much as the steps at either end of a window of
// +-1e-5 around it (the p-value itself changes its slope by at most 3% there), so a jump of
// some 1e-6 of the p-value would show.
TEST(KolmogorovPValue, FallsSmoothlyThroughEveryChangeOfMethod) {
    for (long long m : {1LL, 2LL, 5LL, 10LL, 16LL, 17LL, 19LL, 20LL, 50LL, 100LL, 140LL, 141LL,
                        200LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL}) {
        const double n = static_cast<double>(m);
        std::vector<double> changes = {0.5 / n, 1.0 / n, 0.5, 1.0 - 1.0 / n};
        for (double w : {2.89, 3.61, 4.0, 4.8}) changes.push_back(std::sqrt(w / n));
        for (double at : changes) {
            if (!(at > 0.0 && at < 1.0)) continue;
            SCOPED_TRACE(testing::Message() << "m = " << m << ", d = " << at);
            constexpr int kSteps = 100;
            std::vector<double> p;
            for (int i = 0; i <= kSteps; ++i) {
                p.push_back(KolmogorovPValue(at * (1.0 + 1e-5 * (2.0 * i / kSteps - 1.0)), m));
            }
            for (int i = 0; i < kSteps; ++i) ASSERT_LE(p[i + 1], p[i]) << "step " << i;
            // Where the p-value is 1 to the last digit, or nearly 0, its steps are rounding.
            if (p[0] > 0.999 || p[kSteps] < 1e-300) continue;
            const double edge = std::max(p[0] - p[1], p[kSteps - 1] - p[kSteps]);
            for (int i = 0; i < kSteps; ++i) EXPECT_LE(p[i] - p[i + 1], 1.5 * edge) << "step " << i;
        }
    }
}

// Seeded studies whose truth is known: p-levels against the true p0 are near uniform (the
// band covers the diagonal at most points of the grid and the distance is no surprise),
// against a false one they are not, and at p0 = p the power is the level within its interval.
TEST(MonteCarloError, SeededStudiesWhereTheTruthIsKnown) {
    const ExpGeom model(0.3);
    WorkerPool pool;
    EngineOptions options;
    options.pool = &pool;
    const int m = 10000;
    const auto pLevelsAgainst = [&](double p0) {
        const ExpGeom hypothesis(p0);
        std::vector<double> pLevels(m);
        RepeatedTest study;
        study.model = TrueModelOf(model);
        study.sampleSize = 100;
        study.repeats = m;
        study.hypotheses = {&hypothesis};
        study.stream = RandomStream::Seeded(1);
        study.pLevels = pLevels.data();
        EXPECT_TRUE(RunRepeatedTest(study, options).has_value());
        return pLevels;
    };
    const std::vector<double> truth = pLevelsAgainst(0.3);
    const double band = DkwHalfWidth(m);
    int covered = 0;
    for (int i = 1; i < GRID_POINTS; ++i) {
        int below = 0;
        for (double p : truth) below += p < kGrid[i];
        covered += std::fabs(static_cast<double>(below) / m - kGrid[i]) <= band;
    }
    EXPECT_GE(covered, 18);
    EXPECT_GT(KolmogorovPValue(KolmogorovSmirnovUniform(truth), m), 1e-3);
    const std::vector<double> wrong = pLevelsAgainst(0.35);
    EXPECT_LT(KolmogorovPValue(KolmogorovSmirnovUniform(wrong), m), 1e-10);

    const ExpGeom atP(0.3);
    int rejections = 0;
    RepeatedTest power;
    power.model = TrueModelOf(model);
    power.sampleSize = 100;
    power.repeats = m;
    power.hypotheses = {&atP};
    power.stream = RandomStream::Seeded(2);
    power.rejections = &rejections;
    power.alphas = {0.05};
    ASSERT_TRUE(RunRepeatedTest(power, options).has_value());
    const Interval i = WilsonInterval(rejections, m);
    EXPECT_LE(i.lower, 0.05) << rejections;
    EXPECT_GE(i.upper, 0.05) << rejections;
}

}  // namespace
