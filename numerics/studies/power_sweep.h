// The power of the chi-square test over lists of true parameters, hypotheses, sample sizes and
// levels: "how large must n be for the test of p0 = 0.3 to reject when p is 0.4?" in one study.
//
// For each true p in turn and each sample size in turn, one repeated test of the model against
// every hypothesis in turn, as the power curve runs its grid, and every level decided on those
// same samples. The stream runs on from one study to the next. So a sweep over the grid at one
// p, one sample size and one level gives, from the same stream, the very counts of the power
// curve; a sweep over several p gives what the sweeps of each p set by itself give one after
// another; and on the fast engine it gives the same table on any number of workers.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "numerics/engine/engine.h"
#include "numerics/gof/test_settings.h"
#include "numerics/models/true_model.h"
#include "numerics/random/random_source.h"
#include "numerics/studies/size_correction.h"

class GeomDistribution;

// What a table makes of the samples whose classes merge into one group, which the test cannot
// accept: rejections, as the pages count them (the default); acceptances; or none of either,
// the power being that among the testable samples.
enum class UntestableRule { kReject, kAccept, kExclude };
// A sweep's rule when none is asked for: rejections, as the pages count those samples.
inline constexpr UntestableRule kSweepUntestableRule = UntestableRule::kReject;

// More parts than this are more processes than any cluster runs one sweep on.
inline constexpr int kMaxSweepParts = 1000000;

struct PowerSweep {
    const GeomDistribution* model = nullptr;  // a BernullyGeom or an ExpGeom: the method
    // The true parameters the samples are drawn with, each a valid model p; none: the model's.
    std::vector<double> truePs;
    // The true models the samples are drawn from, when given, in place of the geometric laws of
    // `model`'s method with truePs (which are the same models: SweepModels).
    std::vector<TrueModel> models;
    std::vector<double> hypotheses;  // p0, each in [0, 1]
    // The hypothesis of each entry of `hypotheses`, when given: an estimated one tests each
    // sample against the geometric law of its own estimate, and its entry's p0 is unused (0).
    // None: every p0 given.
    std::vector<Hypothesis> kinds;
    std::vector<int> sampleSizes;  // each at least 1
    std::vector<double> alphas;    // each in [0, 1]
    int repeats = 0;               // at least 1
    StudyStream stream;            // where the first sample starts
    // Part `part` of `parts` (1 <= part <= parts <= repeats): for every combination only the
    // repetitions of the part-th of `parts` equal slices, drawn exactly as the whole sweep
    // draws them; the parts' rejections add up to the whole sweep's. Only the long-period
    // source places its samples so; on the classic source a sweep is whole (1 of 1).
    int part = 1;
    int parts = 1;
    // How each sample is tested.
    TestSettings settings;
    // The statistics decided on each sample, its rows' in this order; none: the settings'
    // alone (StatisticsOr).
    std::vector<Statistic> statistics;
    // When set: told now and then, on the calling thread, how much of the whole work is done
    // (in millionths); false stops the sweep.
    std::function<bool(long long done, long long total)> progress;
    // When above 0, on the long-period source alone: each row's size-corrected power besides
    // (size_correction.h), from a null sample of this many samples at each n and hypothesis,
    // drawn from the hypothesis's geometric law by `model`'s method, on substreams of their own
    // (NullStreamOf, the k-th null sample that of the k-th pair of n and hypothesis in the
    // sweep's order, the first substream the sweep's), the same whatever the part; its
    // untestable draws, and the rows', counted by `rule`. Each p0 given is a model's p. Where p
    // is estimated there is no one null law: each sample of the hypothesis is bootstrapped
    // instead, this many samples under its own estimate (sample_bootstrap.h), its rows'
    // corrected rejections those of the bootstrap test, without a critical value or size.
    int sizeCorrect = 0;
    UntestableRule rule = kSweepUntestableRule;
};

// One combination: the rejections of `repeats` tests by a statistic of samples of `sampleSize`
// drawn from the sweep's model `model` (the geometric law of p, for a geometric model; p is 0
// for any other) against p0 at level alpha, and how many of those tests were left with a single
// group. p0 is the value asked for; the hypothesis tested is SnapToGrid(p0). The rejections
// count the untestable samples too, as the pages do. Beside them the asymptotic power of the
// same test (asymptotic.h), none where the limit grouping has a single group.
struct SweepRow {
    double p = 0.0;
    int sampleSize = 0;
    double p0 = 0.0;
    double alpha = 0.0;
    int repeats = 0;
    int rejections = 0;
    int untestable = 0;
    Hypothesis hypothesis = Hypothesis::kP0Given;  // p0 given, or p estimated (p0 unused, 0)
    double asymptoticPower = -1.0;                 // the noncentral chi-square's power; < 0: none
    int model = 0;      // the row's true model, an index into its sweep's list
    int statistic = 0;  // the row's statistic, an index into its sweep's list
};
// A sweep holds every row of its table, and so does combine: 6 million rows are 384 MB at 64
// bytes a row. Whatever only some sweeps ask for lives beside the rows (CorrectedRow), and a new
// small field takes a place in the padding (after sampleSize) rather than growing every row.
static_assert(sizeof(SweepRow) == 64, "a sweep's memory is its rows: keep them 64 bytes");

// The size-corrected test's figures of a row (PowerSweep::sizeCorrect), held in a table of their
// own parallel to the rows only by a sweep that asked for them (empty otherwise): the attained
// size of its critical value and that value (reject when the statistic lies above it; NaN:
// none), and its rejections, the untestable samples among them as SweepRow::rejections counts
// them (< 0: none). Its power is worked out from them (CorrectedShareOf) as the row's is.
struct CorrectedRow {
    double attainedSize = -1.0;
    double criticalValue = std::numeric_limits<double>::quiet_NaN();
    int rejections = -1;
};

// "reject", "accept", "exclude"; and the rule of a name, none for any other word.
const char* UntestableRuleName(UntestableRule rule);
std::optional<UntestableRule> UntestableRuleNamed(const std::string& name);

// A row's power under a rule: `counted` rejections of `of` repetitions (of is 0 when every
// sample was untestable and the rule leaves them out: no power).
struct RowShare {
    int counted;
    int of;
};
RowShare ShareOf(const SweepRow& row, UntestableRule rule);
// The same of `rejections` (the untestable samples among them) of `repeats`.
RowShare ShareOf(int rejections, int untestable, int repeats, UntestableRule rule);
// The row's size-corrected power under a rule (RowShare::of 0: none), from its figures
// `corrected` (nullptr: a table without them); none where it has none.
std::optional<RowShare> CorrectedShareOf(const SweepRow& row, const CorrectedRow* corrected,
                                         UntestableRule rule);
// How a size correction's null sample counts its untestable draws under a rule: as
// rejections, acceptances, or left out.
NullUntestable NullRuleOf(UntestableRule rule);
// The row's size-corrected figures: the critical value c of its statistic and level, and the
// testable samples of its repetitions whose statistic lies above it; none where c is none.
CorrectedRow CorrectedOf(const SweepRow& row, const CriticalValue& c, int exceeding);

struct SweepOutcome {
    // By true model (or p), then sample size, then hypothesis, then statistic, then level, each
    // in the order given.
    std::vector<SweepRow> rows;
    // The rows' size-corrected figures, one a row in their order, where the sweep asked for
    // them (PowerSweep::sizeCorrect); empty otherwise.
    std::vector<CorrectedRow> corrected;
    StudyStream stream;  // where drawing the samples left the stream (the whole sweep's end)
};

// The repetitions of part `part` of `parts` of `repeats`: [first, first + count), the slices
// of all parts adding up to all repeats.
struct RepeatSlice {
    int first;
    int count;
};
RepeatSlice SliceOf(int repeats, int part, int parts);

// The sweep's true models: its list, or the geometric laws of its method with its true
// parameters (the model's own p where none are given).
std::vector<TrueModel> SweepModels(const PowerSweep& sweep);

// Runs the sweep. Nothing when `progress` stopped it; std::bad_alloc thrown when memory ran out.
std::optional<SweepOutcome> RunPowerSweep(const PowerSweep& sweep, const EngineOptions& options);

// The variates the sweep draws: the sum of its sample sizes, times its true parameters, its
// hypotheses and the repetitions of its part; and the uniforms they take (one a variate by the
// transform, 1/p trial by trial, two by a table).
double SweepVariates(const PowerSweep& sweep);
double SweepUniforms(const PowerSweep& sweep);
// The variates the bootstraps of a size-corrected sweep draw where p is estimated (B for each of
// its samples of an estimated hypothesis: sample_bootstrap.h); 0 without them.
double BootstrapVariates(const PowerSweep& sweep);
// What those bootstraps cost, as the front ends tell it before they start: "the bootstrap of p
// estimated draws 4.0e+09 values (R x B x n over the sweep, B = 199 samples for each sample)";
// empty without them.
std::string BootstrapCost(const PowerSweep& sweep);

// A row's hypothesis as one number, which tells the rows' hypotheses apart: its p0 where given
// (0 to 1), a negative number for each estimate (whose p0 is unused).
inline double HypothesisKey(const SweepRow& row) {
    return row.hypothesis == Hypothesis::kP0Given ? row.p0
                                                  : -1.0 - static_cast<int>(row.hypothesis);
}

// The hypothesis of entry h of the sweep's list.
Hypothesis HypothesisOf(const PowerSweep& sweep, std::size_t h);

// The asymptotic power of a row's test against its true model (the hypothesis as tested,
// SnapToGrid(p0)), under the settings' least expected count; -1 for none, and for a row whose
// p is estimated: the noncentral chi-square's answer is that of p0 given.
double AsymptoticPowerOf(const TrueModel& model, const SweepRow& row, const TestSettings& settings);
