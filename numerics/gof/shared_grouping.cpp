/*
 * Scores many samples against one hypothesis by walking its class probabilities once and reusing
 * that walk. Reset fixes the hypothesis, n and settings and must come before any Score. Score
 * hands Walk a callback that receives each group's observed and expected counts. Walk has Extend
 * lengthen the stored walk when a sample has more classes than any before, then takes the groups
 * from a plan that depends on k alone, so only the counting is done per sample.
 */
#include "numerics/gof/shared_grouping.h"

#include "numerics/gof/chisquare.h"

void SharedGrouping::Reset(const GeomDistribution& hypothesis, int n,
                           const TestSettings& settings) {
    m_terms = GeometricTerms(hypothesis.m_p);
    m_n = n;
    m_settings = settings;
    // Entry j is the sum of the first j terms, so the empty sum stands first.
    m_sums.assign(1, 0.0);
    m_states.clear();
    m_closed.clear();
    m_plans.clear();
}

int SharedGrouping::Score(const int* freq, int k, double& statistic) {
    return WithStatistic(m_settings.statistic,
                         [&](auto fixed) { return ScoreBy(fixed, freq, k, statistic); });
}

template <class Fixed>
int SharedGrouping::ScoreBy(Fixed fixed, const int* freq, int k, double& statistic) {
    double s = 0.0;
    const int groups = Walk(freq, k, [&](double o, double e) { s += fixed.Term(o, e); });
    statistic = s;
    return groups;
}

int SharedGrouping::Score(const int* freq, int k, const Statistic* statistics, int count,
                          double* out) {
    if (count == 1) {  // summed as the groups come: the one statistic's loop chooses nothing
        return WithStatistic(statistics[0],
                             [&](auto fixed) { return ScoreBy(fixed, freq, k, out[0]); });
    }
    int groups = 0;
    Walk(freq, k, [&](double o, double e) {
        // The arrays only grow and keep earlier samples' entries; groups, not their size, bounds
        // what is valid.
        if (m_observed.size() <= static_cast<std::size_t>(groups)) {
            m_observed.resize(groups + 1);
            m_expected.resize(groups + 1);
            m_logRatios.resize(groups + 1);
        }
        m_observed[groups] = o;
        m_expected[groups] = e;
        ++groups;
    });
    // One logarithm a group for all the statistics written with it, the number each makes.
    bool logRatios = false;
    for (int i = 0; i < count; ++i) logRatios = logRatios || UsesLogRatio(statistics[i].kind);
    for (int g = 0; logRatios && g < groups; ++g) {
        m_logRatios[g] = LogRatio(m_observed[g], m_expected[g]);
    }
    for (int i = 0; i < count; ++i) {
        out[i] = WithStatistic(statistics[i], [&](auto fixed) {
            double s = 0.0;
            for (int g = 0; g < groups; ++g) {
                s += fixed.TermWith(m_observed[g], m_expected[g], m_logRatios[g]);
            }
            return s;
        });
    }
    return groups;
}

template <class Add>
int SharedGrouping::Walk(const int* freq, int k, Add add) {
    // Returning here also keeps k - 2, the index of states and plans below, from being negative.
    if (k == 1) {  // one class of probability 1 - 0 = 1, one group
        add(freq[0], m_n);
        return 1;
    }
    if (static_cast<int>(m_states.size()) < k - 1) Extend(k);
    // Plans for large k are not kept: each such call overwrites m_wide.
    if (k - 2 >= kKeptPlans) m_wide = MakePlan(k);
    const Plan& plan = k - 2 < kKeptPlans ? m_plans[k - 2] : m_wide;
    // The counts summed from class 0 first, so that a group's count is one difference: a loop
    // over each group's few classes would leave the branch predictor guessing.
    int* below = m_below.data();
    below[0] = 0;
    // Counts 3, 4, 2 give 0, 3, 7, 9, so a group of classes 1 and 2 holds 9 - 3 = 6.
    for (int c = 0; c < k; ++c) below[c + 1] = below[c] + freq[c];
    int begin = 0;
    const auto group = [&](int end, double e) {
        const double observed = below[end] - below[begin];
        begin = end;
        add(observed, e);
    };
    for (int g = 0; g < plan.unchanged; ++g) group(m_closed[g].end, m_closed[g].expected);
    for (int t = 0; t < plan.others; ++t) group(plan.group[t].end, plan.group[t].expected);
    return plan.unchanged + plan.others;
}

void SharedGrouping::Extend(int k) {
    while (static_cast<int>(m_states.size()) < k - 1) {
        const int j = static_cast<int>(m_states.size());
        const double term = m_terms.Next();
        m_sums.push_back(m_sums[j] + term);
        // State j is the walk after classes 0 .. j, each taken as a plain value, never as the open
        // tail.
        GreedyGrouping walk =
            j == 0 ? GreedyGrouping(m_n, m_settings.minExpected, term) : m_states[j - 1];
        double closed = 0.0;
        if (j > 0 && walk.Take(term, closed)) m_closed.push_back({j, closed, m_n * closed});
        m_states.push_back(walk);
        // Plan j serves k = j + 2 and reads the sum and state just pushed, so it must come after
        // them.
        if (j < kKeptPlans) m_plans.push_back(MakePlan(j + 2));
    }
    if (static_cast<int>(m_below.size()) < k + 1) m_below.resize(k + 1);
}

SharedGrouping::Plan SharedGrouping::MakePlan(int k) const {
    const double n = m_n;
    // One less the terms added in order, as ClassProbabilities does, to agree to the bit.
    const double last = 1.0 - m_sums[k - 1];
    GreedyGrouping walk = m_states[k - 2];
    // m_closed may already hold groups of longer samples; only this state's count belongs to k.
    const int groups = walk.Closed();
    double lastProbability = groups > 0 ? m_closed[groups - 1].probability : 0.0;
    int lastEnd = groups > 0 ? m_closed[groups - 1].end : 0;
    bool lastChanged = false;
    struct {
        int end;
        double probability;
    } tail[2];
    int tails = 0;
    double closed = 0.0;
    if (walk.Take(last, closed)) tail[tails++] = {k - 1, closed};
    const double x = walk.Open();
    // With p = 0.5, n = 8 and least count 5, k = 3 closes classes 0 and 1 (expecting 6) at the
    // tail, which expects 2 and joins them in tail[0]. For k = 4 that group was closed earlier, so
    // a changed copy replaces it and the shared m_closed stays intact.
    if (walk.LastJoinsBefore()) {
        if (tails > 0) {
            tail[tails - 1].probability += x;
            tail[tails - 1].end = k;
        } else {
            lastProbability += x;
            lastEnd = k;
            lastChanged = true;
        }
    } else {
        tail[tails++] = {k, x};
    }
    Plan plan{};
    plan.unchanged = groups - (lastChanged ? 1 : 0);
    if (lastChanged) plan.group[plan.others++] = {lastEnd, n * lastProbability};
    for (int t = 0; t < tails; ++t) {
        plan.group[plan.others++] = {tail[t].end, n * tail[t].probability};
    }
    return plan;
}
