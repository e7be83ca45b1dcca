// One row of a sweep's part as combine reads it: its values, each within a sweep's bounds, and
// its asymptotic power (sweep_parts.h).
#include <cmath>
#include <optional>
#include <string>

#include "document/parameter_dialogs.h"
#include "numerics/models/geom_method.h"
#include "numerics/models/true_model.h"
#include "numerics/models/variates.h"
#include "numerics/random/random_source.h"
#include "numerics/studies/power_sweep.h"
#include "platform/quoted.h"
#include "view/page_csv.h"
#include "view/sweep_fields.h"
#include "view/sweep_parts.h"

using namespace sivrak::sweep_fields;

// The values of a row, each within a sweep's bounds, its counts within its repetitions.
bool SweepPartsSum::ReadRow(std::string_view line, SweepTable& t, SweepRow& r, CorrectedRow& c,
                            std::string& error) {
    if (!m_table) return Fail(error, "each part must begin with its header line");
    const std::vector<std::string_view> f = Fields(line);
    if (static_cast<int>(f.size()) != m_table->columns) {
        return Fail(error, "a row of a sweep's part needs " + std::to_string(m_table->columns) +
                               " values separated by commas");
    }
    // The row's model: the geometric law of its p in a table without the model's column; its
    // statistic Pearson's there.
    const std::string model = f.size() > kColumnsBeforeModel ? std::string(f[kColumnsBeforeModel])
                                                             : std::string(GeometricModel::kName) +
                                                                   "(" + std::string(f[0]) + ")";
    const bool tabled = IsTabledText(model);
    t.models = {model};
    const std::optional<Statistic> statistic =
        f.size() > kColumnsBeforeModel + 1 ? StatisticNamed(std::string(f[kColumnsBeforeModel + 1]))
                                           : Statistic{};
    // The tables before the tails' column had the classic tails alone (the exact ones offered
    // before it, a part without it cannot tell them): read as classic.
    const std::optional<ChiSquareTails> tails = f.size() > kColumnsBeforeTails
                                                    ? ChiSquareTailsNamed(f[kColumnsBeforeTails])
                                                    : ChiSquareTails::kClassic;
    // The row's hypothesis: p0 given without its column; p0 empty where p is estimated.
    const std::optional<Hypothesis> hypothesis =
        f.size() > kColumnsBeforeHypothesis
            ? HypothesisNamed(std::string(f[kColumnsBeforeHypothesis]))
            : Hypothesis::kP0Given;
    if (hypothesis) r.hypothesis = *hypothesis;
    const bool p0Read = r.hypothesis == Hypothesis::kP0Given ? Whole(f[3], r.p0) : f[3].empty();
    if (const std::optional<RandomSourceKind> whole = RandomSourceNamed(std::string(f[13]));
        whole && !SourceRunsInParts(*whole)) {
        return Fail(error, std::string("a row of a sweep on the ") + RandomSourceName(*whole) +
                               " source: " + OnlyParts());
    }
    SweepSource source;
    long long counted = 0;
    const std::optional<UntestableRule> rule = UntestableRuleNamed(std::string(f[11]));
    const std::optional<GeomMethod> method = MethodNamed(f[1]);
    const bool drawn = tabled ? f[0].empty() && f[1] == TabledModel::kGenerator
                              : IsGeometricText(model) && Whole(f[0], r.p) && method;
    if (!drawn || !hypothesis || !Whole(f[2], r.sampleSize) || !p0Read || !Whole(f[4], r.alpha) ||
        !Whole(f[5], r.repeats) || !Whole(f[6], counted) || !Whole(f[10], r.untestable) || !rule ||
        !Whole(f[12], t.settings.minExpected) ||
        f[13] != RandomSourceName(RandomSourceKind::kPhilox) || !Whole(f[14], source.seed) ||
        !Whole(f[15], source.substream) || !ReadPart(f[16], source) ||
        !Whole(f[17], t.wholeRepeats) || !statistic || !tails) {
        return Fail(error, "not a row of a sweep's part as sivrak-cli writes it: " +
                               QuotedShort(std::string(line)));
    }
    t.statistics = {*statistic};
    t.settings.tails = *tails;
    t.method = tabled ? std::string() : MethodName(*method);
    t.rule = *rule;
    t.source = source;
    if (!WithinBounds(tabled, t, r, error)) return false;
    const std::string name = PartName(source.part, source.lastPart, source.parts);
    if (source.parts > t.wholeRepeats) {
        return Fail(error, name + ": a sweep of " + std::to_string(t.wholeRepeats) +
                               " repetitions has at most as many parts");
    }
    const int slice = RunRepeats(t.wholeRepeats, source.part, source.lastPart, source.parts);
    if (r.repeats != slice) {
        return Fail(error, name + " has " + std::to_string(r.repeats) +
                               " repetitions where its slice of the sweep's " +
                               std::to_string(t.wholeRepeats) + " has " + std::to_string(slice));
    }
    // The rejections as the pages count them: the untestable samples among them.
    const int untestableOut = t.rule == UntestableRule::kReject ? 0 : r.untestable;
    if (r.untestable < 0 || r.untestable > r.repeats || counted < 0 ||
        counted > r.repeats - untestableOut ||
        (t.rule == UntestableRule::kReject && counted < r.untestable)) {
        return Fail(error,
                    "its counts cannot be a sweep's: at least one repetition, and no more "
                    "rejections and untestable samples than repetitions");
    }
    r.rejections = static_cast<int>(counted) + untestableOut;
    return AsymptoticOfRow(f, t, r, error) && CorrectedOfRow(f, t, r, c, error);
}

// Whether the row's values lie within a sweep's bounds; else false with the reason.
bool SweepPartsSum::WithinBounds(bool tabled, const SweepTable& t, const SweepRow& r,
                                 std::string& error) {
    const SweepSource& source = *t.source;
    if ((!tabled && !IsValidModelP(r.p)) || r.sampleSize < 1 || r.sampleSize > kMaxSampleSize ||
        !Probability(r.p0) || !Probability(r.alpha) ||
        !(t.settings.minExpected >= kLeastMinExpected) ||
        !(t.settings.minExpected <= kMostMinExpected) || t.wholeRepeats < 1 ||
        t.wholeRepeats > kMaxRepeats || source.parts < 1 || source.parts > kMaxSweepParts ||
        source.part < 1 || source.part > source.lastPart || source.lastPart > source.parts) {
        return Fail(error, "its values lie outside a sweep's: p from 0.0001 to 1, n from 1 to " +
                               std::to_string(kMaxSampleSize) +
                               ", p0 and alpha from 0 to 1, min_expected from 0.01 to 1000, "
                               "sweep_repetitions from 1 to " +
                               std::to_string(kMaxRepeats) +
                               ", the part I/K or I-J/K with 1 <= I <= J <= K <= " +
                               std::to_string(kMaxSweepParts));
    }
    return true;
}

// The row's size-corrected power, where its part has one: the rejections worked back from the
// power and the repetitions its rule counts (PlaceRow then checks that the row is written so),
// the attained size and the critical value.
bool SweepPartsSum::CorrectedOfRow(const std::vector<std::string_view>& f, const SweepTable& t,
                                   const SweepRow& r, CorrectedRow& c, std::string& error) {
    if (f.size() != static_cast<std::size_t>(kColumns)) return true;
    const auto at = [&](int i) { return f[static_cast<std::size_t>(kCorrectedColumn + i)]; };
    if (at(0).empty() && at(1).empty() && at(2).empty() && at(3).empty() && at(4).empty()) {
        return true;
    }
    const RowShare of = ShareOf(r.untestable, r.untestable, r.repeats, t.rule);
    double power = 0.0;
    // Where p is estimated the corrected power is the bootstrap test's, which has neither an
    // attained size nor a critical value: both empty.
    const bool bootstrap = r.hypothesis != Hypothesis::kP0Given && at(3).empty() && at(4).empty();
    const bool read =
        (of.of > 0 ? Whole(at(0), power) && Probability(power) : at(0).empty()) &&
        (bootstrap || (Whole(at(3), c.attainedSize) && Probability(c.attainedSize) &&
                       Whole(at(4), c.criticalValue) && !std::isnan(c.criticalValue)));
    if (!read) {
        return Fail(error, "its size-corrected power is not as sivrak-cli writes it: " +
                               QuotedShort(std::string(at(0))) + ", attained size " +
                               QuotedShort(std::string(at(3))) + ", critical value " +
                               QuotedShort(std::string(at(4))));
    }
    const long long counted = std::llround(power * of.of);
    c.rejections =
        static_cast<int>(counted) + (t.rule == UntestableRule::kReject ? 0 : r.untestable);
    return true;
}

// The row's asymptotic power, worked out once a combination: the first table's, where this row
// is of its combination. The geometric law's is worked out from the row; a law given by its
// table (a pmf's file, say) is not in the row, so its power is read, and every part must give
// the one of the first.
bool SweepPartsSum::AsymptoticOfRow(const std::vector<std::string_view>& f, const SweepTable& t,
                                    SweepRow& r, std::string& error) {
    const std::string& model = t.models.front();
    const std::size_t j = m_table->rows;
    SweepRow same = r;
    if (m_modelDone && j < m_sums.size()) {
        same.model = m_sums[j].model;
        same.statistic = m_sums[j].statistic;
    }
    const bool known = m_modelDone && j < m_sums.size() && SameCombination(same, m_sums[j]) &&
                       m_sweep->models[m_sums[j].model] == model && t.settings == m_sweep->settings;
    if (!IsTabledText(model)) {
        r.asymptoticPower = known ? m_sums[j].asymptoticPower
                                  : AsymptoticPowerOf(GeometricModel(ExpGeom(r.p)), r, t.settings);
        return true;
    }
    const std::string_view power =
        f.size() > kColumnsBeforeModel + 2 ? f[kColumnsBeforeModel + 2] : std::string_view();
    r.asymptoticPower = -1.0;
    if (!power.empty() && !(Whole(power, r.asymptoticPower) && Probability(r.asymptoticPower))) {
        return Fail(error,
                    "its asymptotic power is no probability: " + QuotedShort(std::string(power)));
    }
    if (known && r.asymptoticPower != m_sums[j].asymptoticPower) {
        return Fail(error, "its asymptotic power differs from that of row " +
                               std::to_string(j + 1) + " of the table begun on line " +
                               std::to_string(m_modelLine));
    }
    return true;
}
