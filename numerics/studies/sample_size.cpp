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
#include "numerics/studies/sample_bootstrap.h"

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
            const std::optional<Evaluated> row = Evaluate(n);
            if (!row) return std::nullopt;
            it = m_rows.emplace(n, *row).first;
        }
        return Reaches(it->second);
    }
    // The largest n evaluated in (from, to] that falls short, if any.
    std::optional<int> ShortAbove(int from, int to) const {
        std::optional<int> shortest;
        for (const auto& [n, row] : m_rows) {
            if (n > from && n <= to && !Reaches(row)) shortest = n;
        }
        return shortest;
    }
    // The rows evaluated, by n, into `answer`, with their size-corrected figures where it has them.
    void Rows(SampleSizeAnswer& answer) const {
        for (const auto& [n, row] : m_rows) {
            answer.evaluated.push_back(row.first);
            if (m_search.sizeCorrect > 0) answer.corrected.push_back(row.second);
        }
    }
    const StudyStream& Stream() const { return m_stream; }

  private:
    // A row evaluated and its size-corrected figures (none without the correction).
    using Evaluated = std::pair<SweepRow, CorrectedRow>;
    bool Reaches(const Evaluated& row) const {
        return ::Reaches(row.first, &row.second, m_search.target, m_search.untestable,
                         m_search.reach);
    }

    std::optional<Evaluated> Evaluate(int n) {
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
        // Where p is estimated each sample is bootstrapped after the study instead.
        const bool bootstrapped = m_search.sizeCorrect > 0 &&
                                  m_search.settings.hypothesis != Hypothesis::kP0Given &&
                                  std::holds_alternative<PhiloxStream>(m_stream);
        std::vector<double> statistics(bootstrapped ? m_search.repeats : 0);
        std::vector<double> estimates(statistics.size());
        if (bootstrapped) {
            study.statisticValues = statistics.data();
            study.estimates = estimates.data();
        } else if (m_search.sizeCorrect > 0) {
            critical = CriticalValueAt(n);
            if (!critical) return std::nullopt;
            study.criticalValues = &critical->value;
            study.exceeding = &exceeding;
        }
        const std::optional<StudyEnd> end = RunRepeatedTest(study, m_options);
        if (!end) return std::nullopt;
        std::optional<std::vector<int>> rejected;
        if (bootstrapped) {
            rejected =
                BootstrapRejections(study, m_search.sizeCorrect, m_options, m_search.progress);
            if (!rejected) return std::nullopt;
        }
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
        if (rejected) {
            // The bootstrap test has neither a critical value nor an attained size.
            return Evaluated{
                row,
                {-1.0, std::numeric_limits<double>::quiet_NaN(), rejected->front() + untestable}};
        }
        return Evaluated{row, critical ? CorrectedOf(row, *critical, exceeding) : CorrectedRow{}};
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
    std::map<int, Evaluated> m_rows;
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

std::optional<SizeRange> TargetWithinIntervals(const std::vector<SweepRow>& rows,
                                               const std::vector<CorrectedRow>& corrected,
                                               double target, UntestableRule untestable,
                                               std::optional<int> answer) {
    std::optional<SizeRange> range;
    const auto take = [&](int n) {
        if (!range) range = SizeRange{n, n};
        range->low = std::min(range->low, n);
        range->high = std::max(range->high, n);
    };
    if (answer) take(*answer);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SweepRow& row = rows[i];
        const RowShare share =
            SearchedShareOf(row, i < corrected.size() ? &corrected[i] : nullptr, untestable);
        if (share.of < 1) continue;
        const Interval interval = WilsonInterval(share.counted, share.of);
        if (interval.lower <= target && target <= interval.upper) take(row.sampleSize);
    }
    return range;
}

RowShare SearchedShareOf(const SweepRow& row, const CorrectedRow* corrected,
                         UntestableRule untestable) {
    return CorrectedShareOf(row, corrected, untestable).value_or(ShareOf(row, untestable));
}

bool Reaches(const SweepRow& row, const CorrectedRow* corrected, double target,
             UntestableRule untestable, ReachRule reach) {
    const RowShare share = SearchedShareOf(row, corrected, untestable);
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
    SampleSizeAnswer answer;
    answer.n = end->n;
    answer.top = end->top;
    at.Rows(answer);
    answer.range = TargetWithinIntervals(answer.evaluated, answer.corrected, search.target,
                                         search.untestable, end->n);
    answer.stream = at.Stream();
    // The noncentral chi-square's answer is for p0 given alone.
    const SearchEnd asymptotic = given ? AsymptoticSampleSize(search) : SearchEnd{};
    answer.asymptoticN = asymptotic.n;
    answer.asymptoticTop = asymptotic.top;
    return answer;
}
