#include "numerics/gof/rejection.h"

#include "numerics/distributions/distributions.h"
#include "numerics/gof/chisquare.h"

namespace {

// The distance from alpha at which the evaluated p-level's side of alpha is settled for all
// statistics beyond: twice the normal tail's error, with room for the roundings.
constexpr double kMargin = 1e-6;

}  // namespace

ChiSquareRejection::ChiSquareRejection(int df, double alpha, ChiSquareTails tails)
    : m_df(df), m_alpha(alpha), m_tails(tails) {
    const auto pLevel = [&](double x) { return ChiSquarePLevelBy(tails, x, df); };
    if (!(alpha - kMargin > 0.0 && alpha + kMargin < 1.0)) return;  // NaN too
    // A statistic whose p-level lies below alpha - margin, found by doubling.
    double high = 1.0;
    while (!(pLevel(high) <= alpha - kMargin)) {
        high *= 2.0;
        if (high > 1e12) return;
    }
    // The p-level at 0 is 1. Bisect towards each side's last settled point.
    double low = 0.0;  // p-level >= alpha + margin
    double top = high;
    // A bracket a billionth wide is narrow enough: few statistics fall in it.
    while (top - low > 1e-9 * top) {
        const double mid = low + (top - low) / 2.0;
        if (pLevel(mid) >= alpha + kMargin) {
            low = mid;
        } else {
            top = mid;
        }
    }
    double bottom = low;  // p-level > alpha - margin
    while (high - bottom > 1e-9 * high) {
        const double mid = bottom + (high - bottom) / 2.0;
        if (pLevel(mid) <= alpha - kMargin) {
            high = mid;
        } else {
            bottom = mid;
        }
    }
    m_accept = low;
    m_reject = high;
}

bool ChiSquareRejection::Evaluate(double x, int df, double alpha, ChiSquareTails tails) {
    if (tails == ChiSquareTails::kClassic) return ChiSquareRejects(x, df, alpha);
    return PLevelRejects(ChiSquarePLevelBy(tails, x, df), alpha);
}

bool RejectionCache::Rejects(int groups, double statistic, Hypothesis hypothesis) {
    return RepeatedTestRejectsBy(
        groups, statistic,
        [this](double x, int df) {
            if (df >= static_cast<int>(m_entries.size())) m_entries.resize(df + 1);
            Entry& entry = m_entries[df];
            if (entry.bound) return entry.bound->Rejects(x);
            if (++entry.seen == kWorthABound) entry.bound.emplace(df, m_alpha, m_tails);
            return ChiSquareRejection::Evaluate(x, df, m_alpha, m_tails);
        },
        hypothesis);
}
