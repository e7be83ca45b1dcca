#include "numerics/distributions/exact_chi_square.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Agreement with scipy 1.10.1 (Debian 12's python3-scipy), relative: |ours - scipy| <= 1e-9
// |scipy|, whatever the size of the value, the tails down to 1e-58 included.
constexpr double kRelative = 1e-9;

void ExpectClose(double ours, double scipy) {
    EXPECT_LE(std::fabs(ours - scipy), kRelative * std::fabs(scipy)) << ours << " vs " << scipy;
}

struct TailCase {
    double x, df, expected;
};

// scipy.stats.chi2.sf(x, df): both sides of 1 and 40 degrees of freedom, where the classic
// series gives way to Wilson-Hilferty, up to 100,000; tails from 1 - 1e-9 down to 1e-58.
TEST(ExactChiSquare, UpperTailAgreesWithScipy) {
    const TailCase cases[] = {
        {0.5, 1.0, 0.47950012218695337},        {3.84, 1.0, 0.05004352124870519},
        {1e-08, 1.0, 0.9999202115440526},       {100, 1.0, 1.5239706048320995e-23},
        {2.0, 2.0, 0.36787944117144245},        {10, 3.0, 0.01856613546304325},
        {18.307, 10.0, 0.05000058909139812},    {0.001, 10.0, 1.0},
        {60, 39.0, 0.016922148663836},          {55.76, 40.0, 0.04998592624419688},
        {70, 41.0, 0.0031791135674100334},      {120, 100.0, 0.08440668109369177},
        {9800, 10000.0, 0.922055043773486},     {10500, 10000.0, 0.00024794736798936033},
        {100000, 100000.0, 0.4994052918952067}, {99000, 100000.0, 0.9875216843619172},
        {300, 10.0, 1.5546747543803087e-58},    {0.0001, 4.0, 0.9999999987500416},
        {1400, 1000.0, 7.032145641828496e-16},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", df " << c.df);
        ExpectClose(ExactChiSquareUpperTail(c.x, c.df), c.expected);
    }
}

// scipy.stats.chi2.isf(q, df).
TEST(ExactChiSquare, QuantileAgreesWithScipy) {
    const TailCase cases[] = {
        {0.05, 1.0, 3.8414588206941285},      {0.01, 1.0, 6.634896601021217},
        {0.05, 2.0, 5.991464547107983},       {0.01, 5.0, 15.086272469388991},
        {0.001, 10.0, 29.58829844507442},     {1e-10, 3.0, 49.542155927523666},
        {0.999999, 7.0, 0.07852360099102071}, {0.5, 40.0, 39.33534484661134},
        {0.05, 41.0, 56.942387146824096},     {0.01, 1000.0, 1106.9689943522174},
        {0.05, 100000.0, 100736.736177319},   {1e-12, 1.0, 50.844127911818155},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "q " << c.x << ", df " << c.df);
        ExpectClose(ExactChiSquareUpperQuantile(c.x, c.df), c.expected);
    }
}

// scipy.stats.ncx2.sf(x, df, nc): noncentrality from 1e-10 to 10,000, df up to 10,000, tails
// from 1 - 1e-8 down to 1e-21.
TEST(NoncentralChiSquare, UpperTailAgreesWithScipy) {
    struct Case {
        double x, df, lambda, expected;
    };
    const Case cases[] = {
        {3.84, 1.0, 1e-10, 0.0500435212601663},     {3.84, 1.0, 0.5, 0.10902660994045914},
        {11.34, 3.0, 5, 0.22300828115521987},       {23.2, 10.0, 12, 0.40040504477611405},
        {23.2, 10.0, 1e-06, 0.010031946404057633},  {50, 20.0, 100, 0.9999751502816827},
        {1200, 10.0, 1000, 0.0019738791370472086},  {11000, 10.0, 10000, 6.592399102723737e-07},
        {10400, 10.0, 10000, 0.02644430242784786},  {130, 100.0, 1, 0.028104266995283532},
        {12000, 10000.0, 2000, 0.4981835070885058}, {5, 2.0, 60, 0.9999999906639537},
        {0.001, 3.0, 0.1, 0.9999920020600189},      {200, 5.0, 20, 2.0188731044496222e-21},
        {30, 9.0, 0.001, 0.00043929495517105365},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "x " << c.x << ", df " << c.df << ", lambda " << c.lambda);
        ExpectClose(NoncentralChiSquareUpperTail(c.x, c.df, c.lambda), c.expected);
    }
}

// Far below the noncentral law's mean the tail is 1 without the series (which would take about
// lambda terms): where the bound sets in, the series itself gives 1 within a few ulps.
TEST(NoncentralChiSquare, FarBelowTheMeanIsOne) {
    EXPECT_EQ(NoncentralChiSquareUpperTail(100.0, 10.0, 1e12), 1.0);
    const double bound = 2010.0 - 2.0 * std::sqrt(4010.0 * 40.0);  // df 10, lambda 2000
    EXPECT_EQ(NoncentralChiSquareUpperTail(bound, 10.0, 2000.0), 1.0);
    EXPECT_NEAR(NoncentralChiSquareUpperTail(bound + 1e-9, 10.0, 2000.0), 1.0, 1e-15);
}

// Outside the laws' domains the answer is no number, and at their edges their limits; nothing
// throws.
TEST(ExactChiSquare, EdgesAndDomain) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ExactChiSquareUpperTail(0.0, 3.0), 1.0);
    EXPECT_EQ(ExactChiSquareUpperTail(-1.0, 3.0), 1.0);
    EXPECT_EQ(ExactChiSquareUpperTail(inf, 3.0), 0.0);
    EXPECT_EQ(ExactChiSquareUpperTail(1e6, 3.0), 0.0);
    EXPECT_TRUE(std::isnan(ExactChiSquareUpperTail(1.0, 0.0)));
    EXPECT_TRUE(std::isnan(ExactChiSquareUpperTail(NAN, 3.0)));
    EXPECT_EQ(ExactChiSquareUpperQuantile(0.0, 3.0), inf);
    EXPECT_EQ(ExactChiSquareUpperQuantile(1.0, 3.0), 0.0);
    EXPECT_TRUE(std::isnan(ExactChiSquareUpperQuantile(1.5, 3.0)));
    EXPECT_TRUE(std::isnan(ExactChiSquareUpperQuantile(0.5, -2.0)));
    EXPECT_EQ(NoncentralChiSquareUpperTail(0.0, 3.0, 4.0), 1.0);
    EXPECT_EQ(NoncentralChiSquareUpperTail(3.0, 3.0, 0.0), ExactChiSquareUpperTail(3.0, 3.0));
    EXPECT_TRUE(std::isnan(NoncentralChiSquareUpperTail(3.0, 3.0, -1.0)));
    EXPECT_TRUE(std::isnan(NoncentralChiSquareUpperTail(3.0, 0.0, 1.0)));
}

}  // namespace
