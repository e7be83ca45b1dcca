// The Monte Carlo p-values of a data test beside those of samples grouped by the data's rule
// under p0 (data_monte_carlo.h): the parametric bootstrap where p is estimated, and samples
// under p0 scored on the data's own groups, as R's chisq.test(simulate.p.value = TRUE) scores
// them. Each counts as data_monte_carlo.h does: p = (1 + #{T_b >= t}) / (B + 1), its standard
// error sqrt(p (1 - p) / B), and takes its samples from the stream as SimulateDataPValues does
// (on philox sample b from substream from.Substream() + b whole, so any number of workers
// gives the same p-values; on the classic source one after another on one worker).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "numerics/gof/chisquare.h"
#include "numerics/gof/estimated_test.h"
#include "numerics/gof/test_settings.h"
#include "numerics/models/data_text.h"
#include "numerics/models/variates.h"
#include "numerics/random/random_source.h"
#include "numerics/studies/data_monte_carlo.h"

class WorkerPool;

// A null sample's frequency table: n variates of `law` by the transform (one uniform a
// variate) into `table`, its counts those of 0 .. its greatest value, its total n.
template <class Uniforms>
void DrawNullTable(const ExpGeom& law, Uniforms& uniforms, int n, DataTable& table) {
    std::vector<int>& counts = table.counts;
    counts.clear();
    for (int i = 0; i < n; ++i) {
        const int v = law.Draw(uniforms);
        if (static_cast<std::size_t>(v) >= counts.size()) counts.resize(v + 1, 0);
        ++counts[v];
    }
    table.total = n;
}

// The parametric bootstrap of a test with p estimated (settings.hypothesis ml or grouped):
// `samples` samples of n values under the geometric law of `estimate` (the estimate the data's
// statistics are under), each estimated and grouped anew by EstimatedTest as the data were,
// each of `statistics` set against `observed`. A sample left untestable (fewer than three
// groups, or no grouped estimate) cannot accept, as the studies count it: it reaches every
// statistic. `progress` as SimulateDataPValues takes it: nothing is returned once it stops.
std::optional<MonteCarloOutcome> SimulateBootstrapPValues(
    int n, double estimate, const TestSettings& settings, const std::vector<Statistic>& statistics,
    const std::vector<double>& observed, int samples, const StudyStream& from, WorkerPool* pool,
    int workers, const std::function<bool(long long done, long long total)>& progress = {});

// The same bootstrap of one sample of a study, on the calling thread: `samples` samples of n
// values under the geometric law of `estimate`, the b-th drawn from substream first + b of
// `key` whole, each estimated and grouped anew and counted into atLeast[s] (zeroed first) where
// it reaches observed[s]. `going(done)` hears of every 64 samples done and stops the count by
// answering false: the counts are then partial and false is returned.
class SampleBootstrap {
  public:
    SampleBootstrap(const TestSettings& settings, const std::vector<Statistic>& statistics);
    bool Count(int n, double estimate, const double* observed, int samples, std::uint64_t key,
               std::uint64_t first, const std::function<bool(int done)>& going, long long* atLeast);
    // One sample of `table` so counted.
    void Score(const DataTable& table, const double* observed, long long* atLeast);

  private:
    TestSettings m_settings;
    std::vector<Statistic> m_statistics;
    EstimatedTest m_test;
    std::vector<double> m_values;
    DataTable m_table;
};

// Samples of the data's size under p0 counted into the data's own groups, fixed (`groups`, the
// data's grouped test: its ends and probabilities, its size n), each of `statistics` summed
// over them and set against `observed`: what R's chisq.test(x, p, simulate.p.value = TRUE)
// computes for the data's grouped counts x and their probabilities p.
std::optional<MonteCarloOutcome> SimulateFixedGroupPValues(
    const ChiSquareTest& groups, double p0, const std::vector<Statistic>& statistics,
    const std::vector<double>& observed, int samples, const StudyStream& from, WorkerPool* pool,
    int workers, const std::function<bool(long long done, long long total)>& progress = {});
