// The Monte Carlo p-value of a test of the user's data against p0 given: samples of the data's
// size drawn under p0, each grouped by the rule the data's groups were (its own groups, not the
// data's), each statistic compared with the data's, as R's chisq.test(simulate.p.value = TRUE)
// counts: p = (1 + #{T_b >= t}) / (B + 1), with its standard error sqrt(p (1 - p) / B).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "numerics/gof/test_settings.h"
#include "numerics/random/random_source.h"

class WorkerPool;

struct MonteCarloPValue {
    long long atLeast = 0;  // the samples whose statistic reached the data's
    double p = 0.0;
    double standardError = 0.0;
};

struct MonteCarloOutcome {
    std::vector<MonteCarloPValue> values;  // one for each statistic, in their order
    StudyStream stream;                    // where the samples left the stream
};

// A sample's statistic reaches the data's t when it is at least t (1 - 64 epsilon), R's
// allowance for a statistic that is t itself summed in another order.
bool ReachesStatistic(double sampleStatistic, double observed);

// (1 + atLeast) / (samples + 1) and sqrt(p (1 - p) / samples).
MonteCarloPValue MonteCarloPValueOf(long long atLeast, int samples);

// `samples` samples of `n` geometric variates of p0, each drawn as its table of counts
// (geometric_table.h), from `from`: on the long-period source sample b takes substream
// from.Substream() + b whole, so any number of workers gives the same samples; on the classic
// source they follow one another on the one stream, on one worker, some
// GeometricTableDraw(p0).ExpectedWords(n) words each. Each sample is grouped by `settings` and each
// of `statistics` (the settings' alone where empty) set against `observed` (the data's values, in
// that order). `pool` and `workers` as the engine takes them (null and 1: the calling thread).
// `progress` is told the samples done of all, and stops the study by answering false: nothing
// is returned then.
std::optional<MonteCarloOutcome> SimulateDataPValues(
    int n, double p0, const TestSettings& settings, const std::vector<Statistic>& statistics,
    const std::vector<double>& observed, int samples, const StudyStream& from, WorkerPool* pool,
    int workers, const std::function<bool(long long done, long long total)>& progress = {});
