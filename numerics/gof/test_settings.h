// How a sample is tested: the least count a group expects, the statistic summed over the
// groups and what the hypothesis is. One value, carried as a whole from the command line and
// the window's sweep through the studies and the engines to the test.
#pragma once

#include <limits>
#include <stdexcept>
#include <type_traits>

#include "numerics/distributions/exact_chi_square.h"

// A group closes once it expects this many: the rule of thumb that keeps Pearson's statistic
// near its chi-square law (Cochran 1954). The pages and reports use it; a sweep may be told
// another (some textbooks ask for 1, some for 10).
inline constexpr double kMinExpected = 5.0;
// The least expected counts a sweep may be told: from a hundredth (the test's approximation
// long gone) to a thousand (groups far larger than any textbook asks).
inline constexpr double kLeastMinExpected = 0.01;
inline constexpr double kMostMinExpected = 1000.0;

// The statistic summed over the groups: Pearson's, sum (O - E)^2 / E.
enum class Statistic { kPearson };

// What the hypothesis is: p0 given beforehand, not estimated from the sample, so a test with
// g groups has g - 1 degrees of freedom.
enum class Hypothesis { kP0Given };

struct TestSettings {
    double minExpected = kMinExpected;  // each group expects at least this many
    Statistic statistic = Statistic::kPearson;
    Hypothesis hypothesis = Hypothesis::kP0Given;
    // How the p-levels are evaluated: the classic series and Wilson-Hilferty (every result
    // before the exact tails were offered), or the regularised incomplete gamma function.
    ChiSquareTails tails = ChiSquareTails::kClassic;
    bool operator==(const TestSettings&) const = default;
};

// What one group of `observed` values that expects `expected` adds to the statistic. Called
// with a statistic known where it is compiled (WithStatistic), the choice costs nothing.
constexpr double StatisticTerm(Statistic statistic, double observed, double expected) {
    switch (statistic) {
        case Statistic::kPearson: {
            const double d = observed - expected;
            return d * d / expected;
        }
    }
    return std::numeric_limits<double>::quiet_NaN();  // no statistic of that value exists
}

// Calls f with `statistic` as a constant of its type (std::integral_constant), so that a loop
// over the groups inside f is compiled for each statistic and chooses none in its body. A
// statistic of no known value is a call the code should never make: std::invalid_argument.
template <class F>
decltype(auto) WithStatistic(Statistic statistic, F&& f) {
    switch (statistic) {
        case Statistic::kPearson:
            return f(std::integral_constant<Statistic, Statistic::kPearson>());
    }
    throw std::invalid_argument("no such statistic");
}
