#include "numerics/studies/power_sweep.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "numerics/models/geom_method.h"
#include "numerics/models/true_model.h"
#include "numerics/models/variates.h"
#include "numerics/studies/asymptotic.h"
#include "numerics/studies/grid.h"

namespace {

// The counters a worker keeps for one study: its hypotheses times its statistics times its
// levels. A sweep of many
// of both runs as several studies, each of as many hypotheses as keep the counters under this
// (256 KB a worker); the samples are the same, since each hypothesis draws its own repetitions
// in turn and the stream runs on from study to study.
constexpr std::size_t kMostCounters = std::size_t{1} << 16;

// The true parameters of the sweep: its list, or the model's own.
std::vector<double> TruePs(const PowerSweep& sweep) {
    return sweep.truePs.empty() ? std::vector<double>{sweep.model->m_p} : sweep.truePs;
}

// The hypotheses from `first` on that one study tests: at most `batch`, and all of one kind
// (a study has one hypothesis, p0 given for each of its passes or p estimated). The samples are
// the same however the list is cut, each hypothesis drawing its repetitions in turn.
std::size_t StudyCount(const PowerSweep& sweep, std::size_t first, std::size_t batch) {
    std::size_t count = 1;
    while (count < batch && first + count < sweep.hypotheses.size() &&
           HypothesisOf(sweep, first + count) == HypothesisOf(sweep, first)) {
        ++count;
    }
    return count;
}

double SizesSum(const PowerSweep& sweep) {
    double sizes = 0.0;
    for (int n : sweep.sampleSizes) sizes += n;
    return sizes;
}

// What a study of the sweep counted: rejections by hypothesis, statistic and level, and the
// untestable samples by hypothesis.
struct StudyCounts {
    const int* rejections;
    const int* untestable;
    std::size_t statistics, levels;
};
// Which of the sweep's studies it was: its true model (an index, its p and its values), n and
// the repetitions of its part.
struct StudyAt {
    int model;
    double p;
    const ValueProbability& values;
    int n;
    int repeats;
};

// The rows of the study of hypotheses first .. first + count - 1, all of `kind`, beside the
// asymptotic power of each (none where p is estimated).
void AddRows(const PowerSweep& sweep, const StudyAt& at, std::size_t first, std::size_t count,
             Hypothesis kind, const StudyCounts& c, std::vector<SweepRow>& rows) {
    for (std::size_t h = 0; h < count; ++h) {
        const double p0 = sweep.hypotheses[first + h];
        const std::optional<AsymptoticLaw> law =
            kind == Hypothesis::kP0Given
                ? std::optional<AsymptoticLaw>(
                      AsymptoticLawOf(at.values, SnapToGrid(p0), at.n, sweep.settings.minExpected))
                : std::nullopt;
        for (std::size_t s = 0; s < c.statistics; ++s) {
            for (std::size_t a = 0; a < c.levels; ++a) {
                rows.push_back({at.p, at.n, p0, sweep.alphas[a], at.repeats,
                                c.rejections[(h * c.statistics + s) * c.levels + a],
                                c.untestable[h],
                                law ? AsymptoticPowerAt(*law, sweep.alphas[a]) : -1.0, at.model,
                                static_cast<int>(s), kind});
            }
        }
    }
}

}  // namespace

std::vector<TrueModel> SweepModels(const PowerSweep& sweep) {
    if (!sweep.models.empty()) return sweep.models;
    std::vector<TrueModel> models;
    for (double p : TruePs(sweep))
        models.push_back(TrueModelOf(*MakeModel(MethodOf(*sweep.model), p)));
    return models;
}

const char* UntestableRuleName(UntestableRule rule) {
    switch (rule) {
        case UntestableRule::kAccept:
            return "accept";
        case UntestableRule::kExclude:
            return "exclude";
        case UntestableRule::kReject:
            break;
    }
    return "reject";
}

std::optional<UntestableRule> UntestableRuleNamed(const std::string& name) {
    for (UntestableRule rule :
         {UntestableRule::kReject, UntestableRule::kAccept, UntestableRule::kExclude}) {
        if (name == UntestableRuleName(rule)) return rule;
    }
    return std::nullopt;
}

RowShare ShareOf(const SweepRow& row, UntestableRule rule) {
    switch (rule) {
        case UntestableRule::kAccept:
            return {row.rejections - row.untestable, row.repeats};
        case UntestableRule::kExclude:
            return {row.rejections - row.untestable, row.repeats - row.untestable};
        case UntestableRule::kReject:
            break;
    }
    return {row.rejections, row.repeats};
}

RepeatSlice SliceOf(int repeats, int part, int parts) {
    const auto at = [&](int k) {
        return static_cast<int>(static_cast<long long>(repeats) * k / parts);
    };
    return {at(part - 1), at(part) - at(part - 1)};
}

double SweepVariates(const PowerSweep& sweep) {
    return SizesSum(sweep) * static_cast<double>(SweepModels(sweep).size()) *
           static_cast<double>(sweep.hypotheses.size()) *
           SliceOf(sweep.repeats, sweep.part, sweep.parts).count;
}

double SweepUniforms(const PowerSweep& sweep) {
    const double perP = SizesSum(sweep) * static_cast<double>(sweep.hypotheses.size()) *
                        SliceOf(sweep.repeats, sweep.part, sweep.parts).count;
    double uniforms = 0.0;
    for (const TrueModel& model : SweepModels(sweep)) uniforms += ExpectedUniforms(model, perP);
    return uniforms;
}

Hypothesis HypothesisOf(const PowerSweep& sweep, std::size_t h) {
    return h < sweep.kinds.size() ? sweep.kinds[h] : Hypothesis::kP0Given;
}

double AsymptoticPowerOf(const TrueModel& model, const SweepRow& row,
                         const TestSettings& settings) {
    if (row.hypothesis != Hypothesis::kP0Given) return -1.0;
    return AsymptoticPower(ValuesOf(model), SnapToGrid(row.p0), row.sampleSize, row.alpha,
                           settings.minExpected);
}

std::optional<SweepOutcome> RunPowerSweep(const PowerSweep& sweep, const EngineOptions& options) {
    std::vector<ExpGeom> hypotheses;
    hypotheses.reserve(sweep.hypotheses.size());
    for (double p0 : sweep.hypotheses) hypotheses.emplace_back(SnapToGrid(p0));
    const std::size_t levels = sweep.alphas.size();
    const std::size_t statistics = StatisticsOr(sweep.statistics, sweep.settings).size();
    const std::size_t perHypothesis = statistics * levels;
    const std::size_t batch = std::max<std::size_t>(
        1, std::min(kMostCounters / std::max<std::size_t>(perHypothesis, 1), hypotheses.size()));
    std::vector<int> rejections(batch * perHypothesis), untestable(batch);

    // The work of a study is its share of the variates: the progress moves evenly however the
    // sizes differ.
    const double whole = SweepVariates(sweep);
    constexpr long long kParts = 1000000;
    double before = 0.0;

    const std::vector<TrueModel> models = SweepModels(sweep);
    SweepOutcome outcome;
    outcome.rows.reserve(models.size() * sweep.sampleSizes.size() * hypotheses.size() *
                         perHypothesis);
    const RepeatSlice slice = SliceOf(sweep.repeats, sweep.part, sweep.parts);
    StudyStream stream = sweep.stream;
    for (std::size_t m = 0; m < models.size(); ++m) {
        const TrueModel& model = models[m];
        const double p = GeometricP(model).value_or(0.0);
        const ValueProbability values = ValuesOf(model);
        for (int n : sweep.sampleSizes) {
            for (std::size_t first = 0, count = 0; first < hypotheses.size(); first += count) {
                count = StudyCount(sweep, first, batch);
                RepeatedTest study;
                study.model = model;
                study.sampleSize = n;
                study.repeats = slice.count;
                if (sweep.parts > 1) {
                    study.firstRepeat = slice.first;
                    study.allRepeats = sweep.repeats;
                }
                for (std::size_t h = first; h < first + count; ++h) {
                    study.hypotheses.push_back(&hypotheses[h]);
                }
                study.stream = stream;
                study.rejections = rejections.data();
                study.untestable = untestable.data();
                study.alphas = sweep.alphas;
                study.settings = sweep.settings;
                study.settings.hypothesis = HypothesisOf(sweep, first);
                study.statistics = sweep.statistics;
                const double share = static_cast<double>(n) * count * slice.count;
                if (sweep.progress) {
                    study.progress = [&](long long done, long long total) {
                        const double fraction = (before + share * done / total) / whole;
                        return sweep.progress(std::llround(fraction * kParts), kParts);
                    };
                }
                std::optional<StudyEnd> end = RunRepeatedTest(study, options);
                if (!end) return std::nullopt;
                stream = end->stream;
                before += share;
                const StudyCounts counts{rejections.data(), untestable.data(), statistics, levels};
                AddRows(sweep, {static_cast<int>(m), p, values, n, slice.count}, first, count,
                        study.settings.hypothesis, counts, outcome.rows);
            }
        }
    }
    outcome.stream = stream;
    return outcome;
}
