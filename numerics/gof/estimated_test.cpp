#include "numerics/gof/estimated_test.h"

#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numerics/models/variates.h"

namespace {

// Far more doublings or halvings of t than any double takes between its least and greatest
// positive values: a bracket not found by then is not there.
constexpr int kMostSteps = 2200;
// TOMS 748 closes a bracket to the last bits of a double in a dozen or so steps.
constexpr std::uintmax_t kMostIterations = 200;

// The derivative in t = -ln(1 - p) of the grouped log-likelihood: for each group before the
// last, of classes a .. a + w - 1, O (w / (e^(w t) - 1) - a); for the last, from a, -O a.
class GroupedScore {
  public:
    GroupedScore(const int* ends, const int* observed, int groups)
        : m_ends(ends), m_observed(observed), m_groups(groups) {}
    double operator()(double t) const {
        double score = 0.0;
        int begin = 0;
        for (int j = 0; j + 1 < m_groups; ++j) {
            const double w = m_ends[j] - begin;
            score += m_observed[j] * (w / std::expm1(w * t) - begin);
            begin = m_ends[j];
        }
        return score - static_cast<double>(m_observed[m_groups - 1]) * begin;
    }

  private:
    const int* m_ends;
    const int* m_observed;
    int m_groups;
};

}  // namespace

double MaximumLikelihoodP(const int* freq, int k, int n) {
    std::int64_t sum = 0;
    for (int i = 1; i < k; ++i) sum += static_cast<std::int64_t>(i) * freq[i];
    // n + sum stays far below 2^53 (n values of at most 2^21 classes each), so both are exact.
    return static_cast<double>(n) / (static_cast<double>(n) + static_cast<double>(sum));
}

std::optional<double> GroupedLikelihoodP(const int* ends, const int* observed, int groups,
                                         double start) {
    if (groups < 2) return std::nullopt;
    long long before = 0;  // values before the last group
    for (int j = 0; j + 1 < groups; ++j) before += observed[j];
    if (before == 0 || !(start > 0.0 && start < 1.0)) return std::nullopt;
    const GroupedScore score(ends, observed, groups);
    double lo = -std::log1p(-start), hi = lo;
    double atLo = score(lo), atHi = atLo;
    if (atLo == 0.0) return start;
    for (int step = 0; atLo < 0.0; ++step) {  // the root lies below
        if (step == kMostSteps || !(lo > 0.0)) return std::nullopt;
        hi = lo;
        atHi = atLo;
        lo /= 2.0;
        atLo = score(lo);
    }
    for (int step = 0; atHi > 0.0; ++step) {  // the root lies above
        if (step == kMostSteps || !std::isfinite(hi)) return std::nullopt;
        lo = hi;
        atLo = atHi;
        hi *= 2.0;
        atHi = score(hi);
    }
    double t = atHi == 0.0 ? hi : lo;
    if (atLo != 0.0 && atHi != 0.0) {
        std::uintmax_t iterations = kMostIterations;
        const auto root = boost::math::tools::toms748_solve(
            score, lo, hi, atLo, atHi, boost::math::tools::eps_tolerance<double>(), iterations);
        t = root.first + (root.second - root.first) / 2.0;
    }
    return -std::expm1(-t);
}

int EstimatedTest::Score(const int* freq, int k, int n, const TestSettings& settings,
                         const Statistic* statistics, int count, double* out) {
    m_maximumLikelihood = MaximumLikelihoodP(freq, k, n);
    m_estimate = m_maximumLikelihood;
    const ExpGeom underMl(m_maximumLikelihood);
    m_test.Reset(&underMl, freq, k, n);
    m_test.Group(settings);
    const int groups = m_test.m_classes;
    if (settings.hypothesis == Hypothesis::kGrouped && !CannotAccept(groups, settings.hypothesis)) {
        const std::optional<double> grouped = GroupedLikelihoodP(
            m_test.m_ends.data(), m_test.m_observed.data(), groups, m_maximumLikelihood);
        if (!grouped) {
            m_estimate = std::numeric_limits<double>::quiet_NaN();
            for (int s = 0; s < count; ++s) out[s] = m_estimate;
            return 0;
        }
        m_estimate = *grouped;
        m_classes.resize(k);
        ClassProbabilities(ExpGeom(m_estimate), k, m_classes.data());
        int c = 0;
        for (int j = 0; j < groups; ++j) {
            double probability = m_classes[c++];
            while (c < m_test.m_ends[j]) probability += m_classes[c++];
            m_test.m_probabilities[j] = probability;
        }
    }
    for (int s = 0; s < count; ++s) out[s] = m_test.StatisticBy(statistics[s]);
    return groups;
}
