#include "numerics/studies/sample_size.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <variant>

#include "numerics/models/geom_method.h"
#include "numerics/models/true_model.h"
#include "numerics/models/variates.h"
#include "numerics/studies/asymptotic.h"
#include "numerics/studies/grid.h"
#include "numerics/studies/monte_carlo.h"

namespace {

// The least n with n * share >= minExpected, the product taken as the grouping takes it (a
// double); beyond `most`, most + 1.
long long LeastSizeFor(double share, double minExpected, long long most) {
    if (!(share > 0.0)) return most + 1;
    const double estimate = std::ceil(minExpected / share);
    if (!(estimate <= static_cast<double>(most) + 1.0)) return most + 1;
    auto n = static_cast<long long>(estimate);
    while (n > 1 && static_cast<double>(n - 1) * share >= minExpected) --n;
    while (static_cast<double>(n) * share < minExpected) ++n;
    return n;
}

// The groups a sample of n with k classes forms under p0: the test's own grouping.
int GroupsOf(double p0, double minExpected, int n, int k, std::vector<double>& probabilities) {
    probabilities.resize(k);
    ClassProbabilities(ExpGeom(p0), k, probabilities.data());
    GreedyGrouping walk(n, minExpected, probabilities[0]);
    for (int j = 1; j < k; ++j) {
        double closed = 0.0;
        walk.Take(probabilities[j], closed);
    }
    return walk.Closed() + (walk.LastJoinsBefore() ? 0 : 1);
}

// Whether some sample of n can form two groups under p0. The first group closes at class j,
// the first whose classes before it (0 .. j - 1) expect minExpected, whatever the sample; the
// samples that keep most beyond it are those whose open last class begins at j (or just past,
// where the tail's rounding differs), so those decide.
bool CanFormTwoGroups(double p0, double minExpected, int n) {
    GeometricTerms terms(p0);
    double first = terms.Next();
    int j = 1;
    while (static_cast<double>(n) * first < minExpected) {
        const double next = first + terms.Next();
        if (!(next > first) || next >= 1.0) return false;  // nothing left to close a group with
        first = next;
        ++j;
    }
    std::vector<double> probabilities;
    for (int k = j + 1; k <= j + 3; ++k) {
        if (GroupsOf(p0, minExpected, n, k, probabilities) >= 2) return true;
    }
    return false;
}

}  // namespace

std::vector<int> GroupingChanges(double p0, double minExpected, int from, int to) {
    std::vector<int> changes;
    // Below the first n with two groups every sample is one group, whatever its head.
    const int first = FirstSearchedSize(p0, minExpected);
    const auto add = [&](long long n) {
        if (n >= first && n > from && n <= to) changes.push_back(static_cast<int>(n));
    };
    add(first);
    // A class gains a group of its own: class k, once n p0 (1 - p0)^k reaches minExpected.
    GeometricTerms terms(p0);
    for (;;) {
        const long long n = LeastSizeFor(terms.Next(), minExpected, to);
        if (n > to) break;
        add(n);
    }
    // The first group closes one class earlier: classes 0 .. k, once n P(X <= k) reaches
    // minExpected (the grouping's running sum, added in its order). These lie below minExpected
    // / p0, where class 0 is not yet a group of its own.
    GeometricTerms cumulative(p0);
    double sum = cumulative.Next();
    long long before = LeastSizeFor(sum, minExpected, to);
    for (;;) {
        const double next = sum + cumulative.Next();
        if (!(next > sum) || next > 1.0) break;
        sum = next;
        const long long n = LeastSizeFor(sum, minExpected, to);
        if (n <= from || n < first) break;
        if (n < before) add(n);
        before = n;
    }
    std::sort(changes.begin(), changes.end());
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
    return changes;
}

namespace {

// The evaluations of one search, each n once, drawing on along the stream.
class Evaluations {
  public:
    Evaluations(const SampleSizeSearch& search, double hypothesis, const EngineOptions& options)
        : m_search(search), m_options(options), m_stream(search.stream), m_hypothesis(hypothesis) {}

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
        study.model = m_search.trueModel ? *m_search.trueModel : TrueModelOf(*m_search.model);
        study.sampleSize = n;
        study.repeats = m_search.repeats;
        study.hypotheses = {&m_hypothesis};
        study.stream = m_stream;
        study.rejections = &rejections;
        study.untestable = &untestable;
        study.alphas = {m_search.alpha};
        study.settings = m_search.settings;
        study.progress = m_search.progress;
        if (m_search.evaluating) m_search.evaluating(n, static_cast<int>(m_rows.size()));
        std::optional<CriticalValue> critical;
        int exceeding = 0;
        if (m_search.sizeCorrect > 0) {
            critical = CriticalValueAt(n);
            if (!critical) return std::nullopt;
            study.criticalValues = &critical->value;
            study.exceeding = &exceeding;
        }
        const std::optional<StudyEnd> end = RunRepeatedTest(study, m_options);
        if (!end) return std::nullopt;
        m_stream = end->stream;
        const TrueModel model =
            m_search.trueModel ? *m_search.trueModel : TrueModelOf(*m_search.model);
        SweepRow row{GeometricP(model).value_or(0.0),
                     n,
                     m_search.p0,
                     m_search.alpha,
                     m_search.repeats,
                     rejections,
                     untestable};
        row.hypothesis = m_search.settings.hypothesis;
        row.asymptoticPower = AsymptoticPowerOf(model, row, m_search.settings);
        if (critical) SetCorrected(row, *critical, exceeding, m_search.untestable);
        return row;
    }

    // The critical value at n from its null sample; none when the search was stopped.
    std::optional<CriticalValue> CriticalValueAt(int n) {
        const PhiloxStream* start = std::get_if<PhiloxStream>(&m_search.stream);
        if (!start || !IsValidModelP(m_hypothesis.m_p)) {
            return CriticalValue{std::numeric_limits<double>::quiet_NaN(), -1.0};
        }
        const std::unique_ptr<GeomDistribution> law =
            MakeModel(MethodOf(*m_search.model), m_hypothesis.m_p);
        const NullStudy null{
            TrueModelOf(*law),
            &m_hypothesis,
            n,
            m_search.sizeCorrect,
            NullStreamOf(*start, static_cast<std::uint64_t>(n), m_search.sizeCorrect),
            m_search.settings,
            {}};
        const std::optional<NullSample> sample = SimulateNull(null, m_options, m_search.progress);
        if (!sample) return std::nullopt;
        return CriticalValueOf(sample->testable.front(), sample->untestable, m_search.alpha,
                               NullRuleOf(m_search.untestable));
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
    // Past min(p0, 1 - p0) n >= minExpected class 0 closes a group and the tail another, so the
    // first n lies at or below; between, the smallest n some sample groups in two, by bisection
    // (f(lo) false, f(hi) true throughout).
    const double least = std::min(p0, 1.0 - p0);
    int hi = static_cast<int>(
        std::min<long long>(LeastSizeFor(least, minExpected, std::numeric_limits<int>::max() - 1),
                            std::numeric_limits<int>::max() - 1));
    while (!CanFormTwoGroups(p0, minExpected, hi)) ++hi;  // only where rounding tips it
    int lo = 0;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (CanFormTwoGroups(p0, minExpected, mid) ? hi : lo) = mid;
    }
    return hi;
}

std::optional<SizeRange> TargetWithinIntervals(const std::vector<SweepRow>& rows, double target,
                                               UntestableRule untestable,
                                               std::optional<int> answer) {
    std::optional<SizeRange> range;
    const auto take = [&](int n) {
        if (!range) range = SizeRange{n, n};
        range->low = std::min(range->low, n);
        range->high = std::max(range->high, n);
    };
    if (answer) take(*answer);
    for (const SweepRow& row : rows) {
        const RowShare share = SearchedShareOf(row, untestable);
        if (share.of < 1) continue;
        const Interval interval = WilsonInterval(share.counted, share.of);
        if (interval.lower <= target && target <= interval.upper) take(row.sampleSize);
    }
    return range;
}

RowShare SearchedShareOf(const SweepRow& row, UntestableRule untestable) {
    return CorrectedShareOf(row, untestable).value_or(ShareOf(row, untestable));
}

bool Reaches(const SweepRow& row, double target, UntestableRule untestable, ReachRule reach) {
    const RowShare share = SearchedShareOf(row, untestable);
    if (share.of < 1) return false;
    if (reach == ReachRule::kLowerLimit) {
        return WilsonInterval(share.counted, share.of).lower >= target;
    }
    return static_cast<double>(share.counted) / share.of >= target;
}

namespace {

// The top the search must reach above an answer: twice it, and the second change of the
// grouping above it (`most` when there are not two below it).
int SearchTop(int answer, int most,
              const std::function<std::vector<int>(int from, int to)>& changes) {
    const std::vector<int> above = changes(answer, most);
    const long long top = std::max<long long>(2LL * answer, above.size() >= 2 ? above[1] : most);
    return static_cast<int>(std::min<long long>(top, most));
}

}  // namespace

std::optional<SearchEnd> SearchSampleSize(
    int first, int most, const std::function<std::optional<bool>(int n)>& reached,
    const std::function<std::vector<int>(int from, int to)>& changes,
    const std::function<std::optional<int>(int from, int to)>& shortAbove) {
    SearchEnd end;
    int lo = first - 1;  // the greatest n known short of the target, or below the search
    int top = first;     // the top: the greatest n evaluated, which reaches the target
    // Doubles n from `n` on until it reaches the target at `least` or above, which becomes the
    // top; each n short of it becomes lo. False when the target is not reached up to `most`
    // (the top then `most`), nothing when the search was stopped.
    const auto bracket = [&](int n, int least) -> std::optional<bool> {
        for (;;) {
            const std::optional<bool> at = reached(n);
            if (!at) return std::nullopt;
            top = n;
            if (*at && n >= least) return true;
            if (!*at) lo = n;
            if (n >= most) return *at;
            n = static_cast<int>(std::min<long long>(2LL * n, most));
        }
    };
    // 1. The bracket: doubling n until it reaches the target, at twice the first n at least, so
    // that the search looks some way above its answer even where the first n reaches it.
    std::optional<bool> found =
        bracket(first, static_cast<int>(std::min<long long>(2LL * first, most)));
    if (!found) return std::nullopt;
    end.top = top;
    if (!*found) return end;
    int hi = top;
    for (;;) {
        // 2. Narrowing to neighbours lo, short of the target, and hi, reaching it.
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            const std::optional<bool> at = reached(mid);
            if (!at) return std::nullopt;
            (*at ? hi : lo) = mid;
        }
        // 3. The top: at least twice the answer and past the next two changes of the grouping
        // above it. Where n falls short on the way there, narrowing again below the new top.
        if (const int want = SearchTop(hi, most, changes); want > top) {
            found = bracket(want, want);
            if (!found) return std::nullopt;
            end.top = top;
            if (!*found) return end;
            if (lo > hi) {
                hi = top;
                continue;
            }
        }
        end.top = top;
        // 4. The saw's teeth: just past every change of the grouping above the answer, up to the
        // top; where one falls short, narrowing again between it and the top.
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

SearchEnd AsymptoticSampleSize(const SampleSizeSearch& search) {
    const double p0 = SnapToGrid(search.p0);
    const ValueProbability truth =
        ValuesOf(search.trueModel ? *search.trueModel : TrueModelOf(*search.model));
    const double least = search.settings.minExpected;
    std::map<int, bool> reached;  // the n evaluated: whether each reaches the target
    const std::optional<SearchEnd> end = SearchSampleSize(
        std::min(FirstSearchedSize(p0, least), search.most), search.most,
        [&](int n) -> std::optional<bool> {
            const auto it = reached.find(n);
            if (it != reached.end()) return it->second;
            const double power = AsymptoticPower(truth, p0, n, search.alpha, least);
            return reached[n] = power >= search.target;
        },
        [&](int from, int to) { return GroupingChanges(p0, least, from, to); },
        [&](int from, int to) {
            std::optional<int> shortest;
            for (const auto& [n, at] : reached) {
                if (n > from && n <= to && !at) shortest = n;
            }
            return shortest;
        });
    return *end;  // never stopped: it asks no progress
}

double MaximumLikelihoodLimit(const TrueModel& model) {
    if (const std::optional<double> p = GeometricP(model)) return *p;
    // The mean from the law's probabilities, as far as they reach: a tabled law ends within
    // 2^21 classes, where its tail is below 2^-54.
    const ValueProbability values = ValuesOf(model);
    double mass = 0.0, mean = 0.0;
    for (int k = 0; k < (1 << 22) && mass < 1.0 - 1e-15; ++k) {
        const double probability = values(k);
        mass += probability;
        mean += k * probability;
    }
    return 1.0 / (1.0 + mean);
}

std::optional<SampleSizeAnswer> FindSampleSize(const SampleSizeSearch& search,
                                               const EngineOptions& options) {
    const bool given = search.settings.hypothesis == Hypothesis::kP0Given;
    // The hypothesis a sweep tests for the same p0, whose grouping the search foresees; where p
    // is estimated, the grouping under the estimate's limit, the true model's p-hat as n grows.
    // An estimated hypothesis starts at n = 1: a sample's grouping follows its own estimate, so
    // a few testable samples may come at any n, and the untestable ones count as the rule says.
    const double p0 = given ? SnapToGrid(search.p0)
                            : MaximumLikelihoodLimit(search.trueModel ? *search.trueModel
                                                                      : TrueModelOf(*search.model));
    const double least = search.settings.minExpected;
    Evaluations at(search, p0, options);
    const std::optional<SearchEnd> end = SearchSampleSize(
        given ? std::min(FirstSearchedSize(p0, least), search.most) : 1, search.most,
        [&](int n) { return at.Reached(n); },
        [&](int from, int to) { return GroupingChanges(p0, least, from, to); },
        [&](int from, int to) { return at.ShortAbove(from, to); });
    if (!end) return std::nullopt;
    std::vector<SweepRow> rows = at.Rows();
    const std::optional<SizeRange> range =
        TargetWithinIntervals(rows, search.target, search.untestable, end->n);
    // The noncentral chi-square's answer is for p0 given alone.
    const SearchEnd asymptotic = given ? AsymptoticSampleSize(search) : SearchEnd{};
    return SampleSizeAnswer{end->n,      end->top,     range,         std::move(rows),
                            at.Stream(), asymptotic.n, asymptotic.top};
}
