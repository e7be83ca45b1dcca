#include "numerics/sample_size.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "numerics/grid.h"
#include "numerics/monte_carlo.h"
#include "numerics/variates.h"

std::vector<int> GroupingChanges(double p0, double minExpected, int from, int to) {
    std::vector<int> changes;
    GeometricTerms terms(p0);
    for (;;) {
        const double term = terms.Next();
        if (!(term > 0.0)) break;
        const double n = std::ceil(minExpected / term);
        if (n > to) break;
        if (n > from) changes.push_back(static_cast<int>(n));
    }
    return changes;
}

namespace {

// The evaluations of one search, each n once, drawing on along the stream.
class Evaluations {
  public:
    Evaluations(const SampleSizeSearch& search, const EngineOptions& options)
        : m_search(search), m_options(options), m_stream(search.stream), m_hypothesis(search.p0) {}

    // Whether the power at n reaches the target; nothing when the search was stopped.
    std::optional<bool> Reached(int n) {
        auto it = m_rows.find(n);
        if (it == m_rows.end()) {
            const std::optional<SweepRow> row = Evaluate(n);
            if (!row) return std::nullopt;
            it = m_rows.emplace(n, *row).first;
        }
        return Reaches(it->second, m_search.target, m_search.untestable, m_search.reach);
    }
    // The largest n evaluated in (from, to] that falls short, if any.
    std::optional<int> ShortAbove(int from, int to) const {
        std::optional<int> shortest;
        for (const auto& [n, row] : m_rows) {
            if (n > from && n <= to &&
                !Reaches(row, m_search.target, m_search.untestable, m_search.reach)) {
                shortest = n;
            }
        }
        return shortest;
    }
    std::vector<SweepRow> Rows() const {
        std::vector<SweepRow> rows;
        for (const auto& [n, row] : m_rows) rows.push_back(row);
        return rows;
    }
    const StudyStream& Stream() const { return m_stream; }

  private:
    std::optional<SweepRow> Evaluate(int n) {
        int rejections = 0, untestable = 0;
        RepeatedTest study;
        study.model = m_search.model;
        study.sampleSize = n;
        study.repeats = m_search.repeats;
        study.hypotheses = {&m_hypothesis};
        study.stream = m_stream;
        study.rejections = &rejections;
        study.untestable = &untestable;
        study.alphas = {m_search.alpha};
        study.minExpected = m_search.minExpected;
        study.progress = m_search.progress;
        const std::optional<StudyEnd> end = RunRepeatedTest(study, m_options);
        if (!end) return std::nullopt;
        m_stream = end->stream;
        return SweepRow{m_search.model->m_p, n,          m_search.p0, m_search.alpha,
                        m_search.repeats,    rejections, untestable};
    }

    const SampleSizeSearch& m_search;
    const EngineOptions& m_options;
    StudyStream m_stream;
    ExpGeom m_hypothesis;
    std::map<int, SweepRow> m_rows;
};

}  // namespace

const char* ReachRuleName(ReachRule rule) {
    return rule == ReachRule::kLowerLimit ? "lower" : "estimate";
}

std::optional<ReachRule> ReachRuleNamed(const std::string& name) {
    for (ReachRule rule : {ReachRule::kEstimate, ReachRule::kLowerLimit}) {
        if (name == ReachRuleName(rule)) return rule;
    }
    return std::nullopt;
}

int FirstSearchedSize(double p0, double minExpected) {
    const double least = std::min(p0, 1.0 - p0);
    return std::max(2, static_cast<int>(std::ceil(minExpected / least)));
}

bool Reaches(const SweepRow& row, double target, UntestableRule untestable, ReachRule reach) {
    const RowShare share = ShareOf(row, untestable);
    if (share.of < 1) return false;
    if (reach == ReachRule::kLowerLimit) {
        return WilsonInterval(share.counted, share.of).lower >= target;
    }
    return static_cast<double>(share.counted) / share.of >= target;
}

std::optional<SearchEnd> SearchSampleSize(
    int first, int most, const std::function<std::optional<bool>(int n)>& reached,
    const std::function<std::vector<int>(int from, int to)>& changes,
    const std::function<std::optional<int>(int from, int to)>& shortAbove) {
    // 1. The bracket: doubling n until it reaches the target, at twice the first n at least, so
    // that the search looks some way above its answer even where the first n reaches it.
    SearchEnd end;
    int below = first - 1;  // short of the target, or below the search
    int top = first;
    const int least = static_cast<int>(std::min<long long>(2LL * first, most));
    for (;;) {
        const std::optional<bool> at = reached(top);
        if (!at) return std::nullopt;
        if (*at && top >= least) break;
        if (!*at) below = top;
        if (top >= most) {
            end.top = top;
            if (!*at) return end;
            break;
        }
        top = static_cast<int>(std::min<long long>(2LL * top, most));
    }
    end.top = top;

    // 2. and 3. Narrowing, and the saw's teeth above the answer.
    int lo = below, hi = top;
    for (;;) {
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            const std::optional<bool> at = reached(mid);
            if (!at) return std::nullopt;
            (*at ? hi : lo) = mid;
        }
        for (int n : changes(hi, top)) {
            if (!reached(n)) return std::nullopt;
        }
        const std::optional<int> fallsShort = shortAbove(hi, top);
        if (!fallsShort) break;
        lo = *fallsShort;
        hi = top;
    }
    end.n = hi;
    return end;
}

std::optional<SampleSizeAnswer> FindSampleSize(const SampleSizeSearch& search,
                                               const EngineOptions& options) {
    Evaluations at(search, options);
    const std::optional<SearchEnd> end = SearchSampleSize(
        std::min(FirstSearchedSize(search.p0, search.minExpected), search.most), search.most,
        [&](int n) { return at.Reached(n); },
        [&](int from, int to) { return GroupingChanges(search.p0, search.minExpected, from, to); },
        [&](int from, int to) { return at.ShortAbove(from, to); });
    if (!end) return std::nullopt;
    return SampleSizeAnswer{end->n, end->top, at.Rows(), at.Stream()};
}
