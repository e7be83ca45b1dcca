#include "numerics/studies/power_sweep.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "numerics/models/geom_method.h"
#include "numerics/models/true_model.h"
#include "numerics/models/variates.h"
#include "numerics/studies/asymptotic.h"
#include "numerics/studies/grid.h"
#include "numerics/studies/sample_bootstrap.h"
#include "numerics/studies/size_correction.h"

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
// An estimated hypothesis bootstraps the samples of its own study alone.
std::size_t StudyCount(const PowerSweep& sweep, std::size_t first, std::size_t batch) {
    std::size_t count = 1;
    if (sweep.sizeCorrect > 0 && HypothesisOf(sweep, first) != Hypothesis::kP0Given) return 1;
    while (count < batch && first + count < sweep.hypotheses.size() &&
           HypothesisOf(sweep, first + count) == HypothesisOf(sweep, first)) {
        ++count;
    }
    return count;
}

// A sweep's size correction: the critical values of every n and hypothesis, each statistic
// and level, found from their null samples at the first true model and kept for the others.
class Calibration {
  public:
    Calibration(const PowerSweep& sweep, const std::vector<ExpGeom>& hypotheses,
                std::size_t statistics)
        : m_sweep(sweep),
          m_hypotheses(hypotheses),
          m_counts(statistics * sweep.alphas.size()),
          m_found(sweep.sampleSizes.size() * hypotheses.size(), 0) {
        // A value a row: as much as the rows themselves for a sweep of many levels, so only
        // when the sweep asks for the correction.
        if (!On()) return;
        m_critical.resize(m_found.size() * m_counts);
        m_attained.resize(m_critical.size());
    }

    bool On() const { return m_sweep.sizeCorrect > 0; }

    // The critical values of the i-th n and hypotheses first .. first + count - 1, laid out as a
    // study's rejections, found now unless they were: each null sample's progress told by
    // told(share), its share of the work (n B), which `before` then takes. None where progress
    // stopped it.
    using Progress = std::function<bool(long long, long long)>;
    std::optional<const double*> Of(std::size_t i, std::size_t first, std::size_t count,
                                    const EngineOptions& options,
                                    const std::function<Progress(double)>& told, double& before) {
        const double share = static_cast<double>(m_sweep.sampleSizes[i]) * m_sweep.sizeCorrect;
        for (std::size_t h = first; h < first + count; ++h) {
            if (m_found[At(i, h)]) continue;
            if (!Find(i, h, options, told(share))) return std::nullopt;
            before += share;
        }
        return &m_critical[At(i, first) * m_counts];
    }

    // Row `row` of hypothesis h at the i-th n, by its statistic and level: its corrected
    // figures from the study's exceeding count there.
    CorrectedRow Corrected(const SweepRow& row, std::size_t i, std::size_t h, std::size_t at,
                           int exceeding) const {
        const std::size_t k = At(i, h) * m_counts + at;
        return CorrectedOf(row, {m_critical[k], m_attained[k]}, exceeding);
    }

  private:
    std::size_t At(std::size_t i, std::size_t h) const { return i * m_hypotheses.size() + h; }

    bool Find(std::size_t i, std::size_t h, const EngineOptions& options,
              const std::function<bool(long long, long long)>& progress) {
        const std::size_t at = At(i, h);
        m_found[at] = 1;
        const double p0 = m_hypotheses[h].m_p;
        const PhiloxStream* start = std::get_if<PhiloxStream>(&m_sweep.stream);
        std::fill_n(m_critical.begin() + at * m_counts, m_counts,
                    std::numeric_limits<double>::quiet_NaN());
        if (!start || !IsValidModelP(p0)) return true;
        const std::unique_ptr<GeomDistribution> law = MakeModel(MethodOf(*m_sweep.model), p0);
        NullStudy null{TrueModelOf(*law),
                       &m_hypotheses[h],
                       m_sweep.sampleSizes[i],
                       m_sweep.sizeCorrect,
                       NullStreamOf(*start, at, m_sweep.sizeCorrect),
                       m_sweep.settings,
                       m_sweep.statistics};
        const std::optional<NullSample> sample = SimulateNull(null, options, progress);
        if (!sample) return false;
        const std::size_t levels = m_sweep.alphas.size();
        for (std::size_t k = 0; k < m_counts; ++k) {
            const CriticalValue c =
                CriticalValueOf(sample->testable[k / levels], sample->untestable,
                                m_sweep.alphas[k % levels], NullRuleOf(m_sweep.rule));
            m_critical[at * m_counts + k] = c.value;
            m_attained[at * m_counts + k] = c.attainedSize;
        }
        return true;
    }

    const PowerSweep& m_sweep;
    const std::vector<ExpGeom>& m_hypotheses;
    std::size_t m_counts;  // statistics times levels
    std::vector<char> m_found;
    std::vector<double> m_critical, m_attained;
};

double SizesSum(const PowerSweep& sweep) {
    double sizes = 0.0;
    for (int n : sweep.sampleSizes) sizes += n;
    return sizes;
}

// The sweep's hypotheses of p estimated.
double EstimatedCount(const PowerSweep& sweep) {
    double count = 0.0;
    for (std::size_t h = 0; h < sweep.hypotheses.size(); ++h)
        count += HypothesisOf(sweep, h) != Hypothesis::kP0Given;
    return count;
}

}  // namespace

std::vector<TrueModel> SweepModels(const PowerSweep& sweep) {
    if (!sweep.models.empty()) return sweep.models;
    std::vector<TrueModel> models;
    for (double p : TruePs(sweep))
        models.push_back(TrueModelOf(*MakeModel(MethodOf(*sweep.model), p)));
    return models;
}

double SweepVariates(const PowerSweep& sweep) {
    return SizesSum(sweep) * static_cast<double>(SweepModels(sweep).size()) *
           static_cast<double>(sweep.hypotheses.size()) *
           SliceOf(sweep.repeats, sweep.part, sweep.parts).count;
}

double BootstrapVariates(const PowerSweep& sweep) {
    if (sweep.sizeCorrect <= 0) return 0.0;
    return SizesSum(sweep) * static_cast<double>(SweepModels(sweep).size()) *
           EstimatedCount(sweep) * SliceOf(sweep.repeats, sweep.part, sweep.parts).count *
           sweep.sizeCorrect;
}

std::string BootstrapCost(const PowerSweep& sweep) {
    const double variates = BootstrapVariates(sweep);
    if (variates <= 0.0) return "";
    // As printf's "%.1e" writes it, whatever the locale.
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, variates, std::chars_format::scientific, 1).ptr;
    return "the bootstrap of p estimated draws " + std::string(text, end) +
           " values (R x B x n over the sweep, B = " + std::to_string(sweep.sizeCorrect) +
           " samples for each sample)";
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

namespace {

// Whether a size-corrected study bootstraps its samples: where p is estimated, on the
// long-period source (the classic one has no substreams to give each sample's bootstrap).
bool Bootstraps(const RepeatedTest& study) {
    return study.settings.hypothesis != Hypothesis::kP0Given &&
           std::holds_alternative<PhiloxStream>(study.stream);
}

// The study of the sweep's samples of one model and size, without its hypotheses.
RepeatedTest StudyOf(const PowerSweep& sweep, const TrueModel& model, int n, RepeatSlice slice) {
    RepeatedTest study;
    study.model = model;
    study.sampleSize = n;
    study.repeats = slice.count;
    if (sweep.parts > 1) {
        study.firstRepeat = slice.first;
        study.allRepeats = sweep.repeats;
    }
    study.alphas = sweep.alphas;
    study.settings = sweep.settings;
    study.statistics = sweep.statistics;
    return study;
}

// The rows of hypotheses first .. first + count - 1 at the i-th n of a study's counts, and their
// size-corrected figures where the sweep has them.
void AddRows(const PowerSweep& sweep, const std::vector<ExpGeom>& hypotheses,
             const ValueProbability& values, const SweepRow& base, std::size_t i, std::size_t first,
             std::size_t count, Hypothesis kind, const std::vector<int>& rejections,
             const std::vector<int>& untestable, const std::vector<int>& exceeding,
             const Calibration& calibration, bool bootstrapped, SweepOutcome& outcome) {
    const std::size_t levels = sweep.alphas.size();
    const std::size_t statistics = StatisticsOr(sweep.statistics, sweep.settings).size();
    for (std::size_t h = 0; h < count; ++h) {
        // The noncentral chi-square's answer is for p0 given: none where p is estimated.
        const std::optional<AsymptoticLaw> law =
            kind == Hypothesis::kP0Given ? std::optional<AsymptoticLaw>(AsymptoticLawOf(
                                               values, hypotheses[first + h].m_p, base.sampleSize,
                                               sweep.settings.minExpected))
                                         : std::nullopt;
        for (std::size_t s = 0; s < statistics; ++s) {
            for (std::size_t a = 0; a < levels; ++a) {
                const std::size_t at = (h * statistics + s) * levels + a;
                SweepRow row = base;
                row.p0 = sweep.hypotheses[first + h];
                row.alpha = sweep.alphas[a];
                row.rejections = rejections[at];
                row.untestable = untestable[h];
                row.asymptoticPower = law ? AsymptoticPowerAt(*law, sweep.alphas[a]) : -1.0;
                row.hypothesis = kind;
                row.statistic = static_cast<int>(s);
                if (calibration.On() && kind != Hypothesis::kP0Given) {
                    // The bootstrap test has neither a critical value nor an attained size.
                    outcome.corrected.push_back(
                        {-1.0, std::numeric_limits<double>::quiet_NaN(),
                         bootstrapped ? exceeding[at] + row.untestable : -1});
                } else if (calibration.On()) {
                    outcome.corrected.push_back(
                        calibration.Corrected(row, i, first + h, s * levels + a, exceeding[at]));
                }
                outcome.rows.push_back(row);
            }
        }
    }
}

using Told = std::function<std::function<bool(long long, long long)>(double)>;

// Runs a study of the sweep with its size correction where it has one: the critical values of
// its p0 given found first, or, where p is estimated, each of its samples bootstrapped after it
// (its rejections into `exceeding`). Its end; none where the progress stopped it.
std::optional<StudyEnd> RunStudy(const PowerSweep& sweep, RepeatedTest& study, std::size_t i,
                                 std::size_t first, std::size_t count, Calibration& calibration,
                                 const EngineOptions& options, const Told& told, double& before,
                                 std::vector<int>& exceeding) {
    const bool bootstrapped = calibration.On() && Bootstraps(study);
    std::vector<double> statistics, estimates;
    if (bootstrapped) {
        statistics.resize(StatisticsOf(study).size() * static_cast<std::size_t>(study.repeats));
        estimates.resize(static_cast<std::size_t>(study.repeats));
        study.statisticValues = statistics.data();
        study.estimates = estimates.data();
    } else if (calibration.On()) {
        const std::optional<const double*> critical =
            calibration.Of(i, first, count, options, told, before);
        if (!critical) return std::nullopt;
        study.criticalValues = *critical;
        study.exceeding = exceeding.data();
    }
    const double share = static_cast<double>(study.sampleSize) * count * study.repeats;
    study.progress = told(share);
    std::optional<StudyEnd> end = RunRepeatedTest(study, options);
    if (!end) return std::nullopt;
    before += share;
    if (bootstrapped) {
        const double work =
            static_cast<double>(study.sampleSize) * study.repeats * sweep.sizeCorrect;
        const std::optional<std::vector<int>> rejected =
            BootstrapRejections(study, sweep.sizeCorrect, options, told(work));
        if (!rejected) return std::nullopt;
        std::copy(rejected->begin(), rejected->end(), exceeding.begin());
        before += work;
    }
    return end;
}

}  // namespace

std::optional<SweepOutcome> RunPowerSweep(const PowerSweep& sweep, const EngineOptions& options) {
    std::vector<ExpGeom> hypotheses;
    hypotheses.reserve(sweep.hypotheses.size());
    for (double p0 : sweep.hypotheses) hypotheses.emplace_back(SnapToGrid(p0));
    const std::size_t statistics = StatisticsOr(sweep.statistics, sweep.settings).size();
    const std::size_t perHypothesis = statistics * sweep.alphas.size();
    const std::size_t batch = std::max<std::size_t>(
        1, std::min(kMostCounters / std::max<std::size_t>(perHypothesis, 1), hypotheses.size()));
    std::vector<int> rejections(batch * perHypothesis), untestable(batch);
    std::vector<int> exceeding(batch * perHypothesis);
    Calibration calibration(sweep, hypotheses, statistics);

    // The work of a study is its share of the variates: the progress moves evenly however the
    // sizes differ. The null samples' count too when the sweep has them.
    const double whole = SweepVariates(sweep) + BootstrapVariates(sweep) +
                         SizesSum(sweep) *
                             (static_cast<double>(hypotheses.size()) - EstimatedCount(sweep)) *
                             (calibration.On() ? sweep.sizeCorrect : 0);
    constexpr long long kParts = 1000000;
    double before = 0.0;
    const auto told = [&](double share) -> std::function<bool(long long, long long)> {
        if (!sweep.progress) return nullptr;
        return [&, share](long long done, long long total) {
            const double fraction = (before + share * done / total) / whole;
            return sweep.progress(std::llround(fraction * kParts), kParts);
        };
    };

    const std::vector<TrueModel> models = SweepModels(sweep);
    SweepOutcome outcome;
    const std::size_t rows =
        models.size() * sweep.sampleSizes.size() * hypotheses.size() * perHypothesis;
    outcome.rows.reserve(rows);
    if (calibration.On()) outcome.corrected.reserve(rows);
    const RepeatSlice slice = SliceOf(sweep.repeats, sweep.part, sweep.parts);
    StudyStream stream = sweep.stream;
    for (std::size_t m = 0; m < models.size(); ++m) {
        const ValueProbability values = ValuesOf(models[m]);
        for (std::size_t i = 0; i < sweep.sampleSizes.size(); ++i) {
            const int n = sweep.sampleSizes[i];
            for (std::size_t first = 0, count = 0; first < hypotheses.size(); first += count) {
                count = StudyCount(sweep, first, batch);
                RepeatedTest study = StudyOf(sweep, models[m], n, slice);
                study.settings.hypothesis = HypothesisOf(sweep, first);
                for (std::size_t h = first; h < first + count; ++h) {
                    study.hypotheses.push_back(&hypotheses[h]);
                }
                study.stream = stream;
                study.rejections = rejections.data();
                study.untestable = untestable.data();
                const std::optional<StudyEnd> end = RunStudy(
                    sweep, study, i, first, count, calibration, options, told, before, exceeding);
                if (!end) return std::nullopt;
                stream = end->stream;
                SweepRow base;
                base.p = GeometricP(models[m]).value_or(0.0);
                base.sampleSize = n;
                base.repeats = slice.count;
                base.model = static_cast<int>(m);
                AddRows(sweep, hypotheses, values, base, i, first, count, study.settings.hypothesis,
                        rejections, untestable, exceeding, calibration, Bootstraps(study), outcome);
            }
        }
    }
    outcome.stream = stream;
    return outcome;
}
