// How a sample is tested: the least count a group expects, the statistic summed over the
// groups and what the hypothesis is. One value, carried as a whole from the command line and
// the window's sweep through the studies and the engines to the test.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerics/distributions/exact_chi_square.h"

// A group closes once it expects this many: the rule of thumb that keeps Pearson's statistic
// near its chi-square law (Cochran 1954). The pages and reports use it; a sweep may be told
// another (some textbooks ask for 1, some for 10).
inline constexpr double kMinExpected = 5.0;
// The least expected counts a sweep may be told: from a hundredth (the test's approximation
// long gone) to a thousand (groups far larger than any textbook asks).
inline constexpr double kLeastMinExpected = 0.01;
inline constexpr double kMostMinExpected = 1000.0;

// The statistic summed over the groups: one of Cressie and Read's power-divergence family
// (J. R. Statist. Soc. B 46 (1984) 440-464), 2 / (lambda (lambda + 1)) sum O ((O / E)^lambda
// - 1), with its limits at lambda = 0 (2 sum O ln(O / E), the log-likelihood ratio G^2) and
// lambda = -1 (2 sum E ln(E / O), the modified log-likelihood). The members scipy names have
// a kind each, so that the loop over the groups is compiled for them; any other lambda is
// kLambda, through pow. Pearson's member keeps its own term (O - E)^2 / E, which is the
// family's at lambda = 1 wherever the expected counts add up to the observed, as the groups'
// do (their probabilities end with the open tail, 1 less the others).
enum class StatisticKind {
    kPearson,           // lambda = 1
    kLogLikelihood,     // 0
    kFreemanTukey,      // -1/2
    kModLogLikelihood,  // -1
    kNeyman,            // -2
    kCressieRead,       // 2/3
    kLambda,            // any other
};

struct Statistic {
    StatisticKind kind = StatisticKind::kPearson;
    double lambda = 1.0;
    bool operator==(const Statistic&) const = default;
};

// The members scipy names, in StatisticKind's order: the i-th of them, i < kNamedStatisticCount.
inline constexpr std::size_t kNamedStatisticCount = 6;
Statistic NamedStatistic(std::size_t i);
// The statistic of lambda: the named member where lambda is one of theirs, kLambda otherwise.
// lambda must be finite.
Statistic StatisticOfLambda(double lambda);
// The statistic a word names: a name below or a number (its lambda); none for any other word.
std::optional<Statistic> StatisticNamed(const std::string& word);
// "pearson", "log-likelihood", "freeman-tukey", "mod-log-likelihood", "neyman", "cressie-read";
// for kLambda, the shortest number that reads back to lambda: the word StatisticNamed reads.
std::string StatisticWord(const Statistic& statistic);

// What the hypothesis is: the geometric law with p0 given beforehand (a test with g groups
// has g - 1 degrees of freedom), or with p estimated from each sample, its groups made under
// the estimate and g - 2 degrees of freedom: by maximum likelihood from the values (p-hat =
// 1 / (1 + mean), whose statistic lies between the chi-square laws of g - 2 and g - 1 degrees
// of freedom, Chernoff and Lehmann 1954), or by the grouped likelihood on the groups made
// under p-hat (for which g - 2 hold asymptotically). estimated_test.h tests a sample so.
enum class Hypothesis { kP0Given, kMaxLikelihood, kGrouped };
// "given", "ml", "grouped"; and the hypothesis of a word, none for any other.
const char* HypothesisWord(Hypothesis hypothesis);
std::optional<Hypothesis> HypothesisNamed(const std::string& word);
// How p was estimated from each sample, as the pages and tables say it: "p estimated by maximum
// likelihood", "p estimated from the grouped likelihood"; empty for p0 given.
std::string EstimateText(Hypothesis hypothesis);

struct TestSettings {
    double minExpected = kMinExpected;  // each group expects at least this many
    Statistic statistic{};              // Pearson's unless told
    Hypothesis hypothesis = Hypothesis::kP0Given;
    // How the p-levels are evaluated: the classic series and Wilson-Hilferty (every result
    // before the exact tails were offered), or the regularised incomplete gamma function.
    ChiSquareTails tails = ChiSquareTails::kClassic;
    bool operator==(const TestSettings&) const = default;
};

// The statistics a study decides: `list`, or the settings' statistic alone where it is empty.
std::vector<Statistic> StatisticsOr(const std::vector<Statistic>& list,
                                    const TestSettings& settings);

// Whether the term of kind K is written with ln(O / E): the log-likelihood's, the modified
// one's and Cressie-Read's (O / E)^(2/3) = exp(2/3 ln(O / E)), so that a sample decided by
// several of them takes one logarithm a group.
constexpr bool UsesLogRatio(StatisticKind kind) {
    return kind == StatisticKind::kLogLikelihood || kind == StatisticKind::kModLogLikelihood ||
           kind == StatisticKind::kCressieRead;
}

// What one group of `o` observed values that expects `e` adds to the statistic of kind K with
// `lambda` (the kind's own for the named ones, whose terms are written out); `logRatio` is
// ln(o / e) where UsesLogRatio(K). A group observed empty adds the term's limit: 0 for lambda
// > -1, an infinite statistic for lambda <= -1 (the sample is then rejected at every level;
// scipy gives inf for the modified log-likelihood, and nan for the others, from 0 * inf).
template <StatisticKind K>
inline double PowerDivergenceTerm(double lambda, double o, double e, double logRatio) {
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    if constexpr (K == StatisticKind::kPearson) {
        const double d = o - e;
        return d * d / e;
    } else if constexpr (K == StatisticKind::kLogLikelihood) {
        return o > 0.0 ? 2.0 * (o * logRatio) : 0.0;
    } else if constexpr (K == StatisticKind::kModLogLikelihood) {  // 2 sum E ln(E / O)
        return o > 0.0 ? -2.0 * (e * logRatio) : kInfinite;
    } else if constexpr (K == StatisticKind::kFreemanTukey) {  // 2 / (-1/2 * 1/2) = -8
        return o > 0.0 ? -8.0 * (o * (std::sqrt(e / o) - 1.0)) : 0.0;
    } else if constexpr (K == StatisticKind::kNeyman) {  // 2 / (-2 * -1) = 1
        const double r = e / o;
        return o > 0.0 ? o * (r * r - 1.0) : kInfinite;
    } else if constexpr (K == StatisticKind::kCressieRead) {  // 2 / (2/3 * 5/3) = 9/5
        return o > 0.0 ? 1.8 * (o * (std::exp(2.0 / 3.0 * logRatio) - 1.0)) : 0.0;
    } else {
        if (!(o > 0.0)) return lambda > -1.0 ? 0.0 : kInfinite;
        return 2.0 / (lambda * (lambda + 1.0)) * (o * (std::pow(o / e, lambda) - 1.0));
    }
}

// The logarithm those terms are written with.
inline double LogRatio(double o, double e) {
    return std::log(o / e);
}

// A statistic whose kind is a constant where it is compiled: its Term chooses nothing.
// TermWith takes the group's logarithm made once for several statistics; Term makes it, the
// same number, so that either gives the term to the bit.
template <StatisticKind K>
struct FixedStatistic {
    static constexpr bool kUsesLogRatio = UsesLogRatio(K);
    double lambda;
    double TermWith(double o, double e, double logRatio) const {
        return PowerDivergenceTerm<K>(lambda, o, e, logRatio);
    }
    double Term(double o, double e) const {
        if constexpr (kUsesLogRatio) {
            return TermWith(o, e, LogRatio(o, e));
        } else {
            return TermWith(o, e, 0.0);
        }
    }
};

// Calls f with `statistic` as a FixedStatistic, so that a loop over the groups inside f is
// compiled for each kind and chooses none in its body. A statistic of no known kind is a call
// the code should never make: std::invalid_argument.
template <class F>
decltype(auto) WithStatistic(const Statistic& statistic, F&& f) {
    using K = StatisticKind;
    const double l = statistic.lambda;
    switch (statistic.kind) {
        case K::kPearson:
            return f(FixedStatistic<K::kPearson>{l});
        case K::kLogLikelihood:
            return f(FixedStatistic<K::kLogLikelihood>{l});
        case K::kFreemanTukey:
            return f(FixedStatistic<K::kFreemanTukey>{l});
        case K::kModLogLikelihood:
            return f(FixedStatistic<K::kModLogLikelihood>{l});
        case K::kNeyman:
            return f(FixedStatistic<K::kNeyman>{l});
        case K::kCressieRead:
            return f(FixedStatistic<K::kCressieRead>{l});
        case K::kLambda:
            return f(FixedStatistic<K::kLambda>{l});
    }
    throw std::invalid_argument("no such statistic");
}

// What one group adds to `statistic`, its kind chosen at run time.
inline double StatisticTerm(const Statistic& statistic, double o, double e) {
    return WithStatistic(statistic, [&](auto s) { return s.Term(o, e); });
}
