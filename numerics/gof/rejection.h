// Whether a chi-square statistic rejects at a level, decided as 1 - ChiSquareCdf(x, df) < alpha
// would decide it, mostly by two comparisons.
//
// The tail is evaluated by the closed-form series up to 40 degrees of freedom and by
// Wilson-Hilferty above. As functions of x, the series for even df is the exact tail and
// Wilson-Hilferty is strictly decreasing; for odd df the series leans on the normal tail of
// Abramowitz & Stegun 26.2.19 (error below 1.5e-7), so it lies within 3e-7 of the exact,
// decreasing tail. The evaluation adds roundings far below 1e-12. So wherever the evaluated
// p-level stands more than a millionth above alpha, it stands above alpha at every smaller
// statistic too, and below it likewise: x up to `accept` never rejects, x from `reject` on
// always does, and only the narrow band between is evaluated.
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "numerics/distributions/exact_chi_square.h"
#include "numerics/gof/test_settings.h"

class ChiSquareRejection {
  public:
    // The exact tail is strictly decreasing and evaluated far within the margin, so the same
    // bounds hold for it.
    ChiSquareRejection(int df, double alpha, ChiSquareTails tails = ChiSquareTails::kClassic);

    // 1 - ChiSquareCdf(x, df) < alpha: the same answer for every x, NaN and infinities too.
    bool Rejects(double x) const {
        if (x >= 0.0 && x <= m_accept) return false;
        if (x >= m_reject && x <= kLargest) return true;
        return Evaluate(x, m_df, m_alpha, m_tails);
    }

    // The decision by evaluating the p-level as `tails` says (ChiSquareRejects for the classic
    // tails).
    static bool Evaluate(double x, int df, double alpha,
                         ChiSquareTails tails = ChiSquareTails::kClassic);

  private:
    static constexpr double kLargest = std::numeric_limits<double>::max();

    int m_df;
    double m_alpha;
    ChiSquareTails m_tails;
    double m_accept = -1.0;  // no statistic accepted without evaluation
    double m_reject = std::numeric_limits<double>::infinity();  // none without evaluation
};

// The rejections of repeated tests at one level, as RepeatedTestRejects decides them. A bound
// costs about eighty evaluations of the distribution function, so it is made for the degrees
// of freedom that come up often; a rare one is evaluated each time. One per worker: it keeps
// what it has made.
class RejectionCache {
  public:
    explicit RejectionCache(double alpha, ChiSquareTails tails = ChiSquareTails::kClassic)
        : m_alpha(alpha), m_tails(tails) {}

    bool Rejects(int groups, double statistic, Hypothesis hypothesis = Hypothesis::kP0Given);

  private:
    static constexpr int kWorthABound = 64;
    struct Entry {
        int seen = 0;
        std::optional<ChiSquareRejection> bound;
    };
    double m_alpha;
    ChiSquareTails m_tails;
    std::vector<Entry> m_entries;  // by degrees of freedom
};
