/*
 * Estimates p-values by simulation: each sample is drawn as a table of counts, tested, and tallied
 * where its statistics reach the observed ones. The work runs over a team of workers, each adding
 * to its own tallies, so the counting needs no lock. The tallies are summed after the last sample
 * and only then turned into p-values. Both kinds of stream go through the same draw-and-count step
 * and differ in how the samples are spread and where the stream is left.
 */
#include "numerics/studies/data_monte_carlo.h"

#include <cmath>
#include <limits>
#include <variant>

#include "numerics/engine/parallel_for.h"
#include "numerics/engine/processors.h"
#include "numerics/engine/study_progress.h"
#include "numerics/engine/worker_pool.h"
#include "numerics/gof/data_test.h"
#include "numerics/models/geometric_table.h"
#include "numerics/random/philox.h"

namespace {

// What one worker keeps: its counts of the samples that reached each statistic, and the table
// it tabulates its samples in.
struct alignas(64) WorkerCounts {
    std::vector<long long> atLeast;
    // Kept from sample to sample, so the storage of its counts can be reused.
    DataTable table;
};

// Draws the table of n values of `draw` from `words`, then counts the statistics of its test that
// reach the data's.
template <class Words>
void DrawAndCount(const GeometricTableDraw& draw, double p0, Words& words, int n,
                  const TestSettings& settings, const std::vector<Statistic>& statistics,
                  const std::vector<double>& observed, WorkerCounts& counts) {
    draw.Draw(n, words, counts.table.counts);
    counts.table.total = n;
    const std::vector<DataTestRow> rows = TestDataTable(counts.table, p0, settings, statistics);
    // Row s is set against observed[s], so the data's values must be in the order of the
    // statistics asked for.
    for (std::size_t s = 0; s < rows.size(); ++s) {
        if (ReachesStatistic(rows[s].value, observed[s])) ++counts.atLeast[s];
    }
}

}  // namespace

bool ReachesStatistic(double sampleStatistic, double observed) {
    // The allowance is relative, about 1.4e-14 of the observed value; at an observed 0 the
    // threshold is 0 itself.
    constexpr double kAlmostOne = 1.0 - 64.0 * std::numeric_limits<double>::epsilon();
    return sampleStatistic >= kAlmostOne * observed;
}

MonteCarloPValue MonteCarloPValueOf(long long atLeast, int samples) {
    // With 4 of 99 samples reaching, p = 5 / 100 = 0.05 and its error is sqrt(0.05 * 0.95 / 99),
    // about 0.022. The added 1 keeps p above 0 even when no sample reaches.
    const double p = static_cast<double>(atLeast + 1) / (static_cast<double>(samples) + 1.0);
    return {atLeast, p, std::sqrt(p * (1.0 - p) / samples)};
}

std::optional<MonteCarloOutcome> SimulateDataPValues(
    int n, double p0, const TestSettings& settings, const std::vector<Statistic>& statistics,
    const std::vector<double>& observed, int samples, const StudyStream& from, WorkerPool* pool,
    int workers, const std::function<bool(long long done, long long total)>& progress) {
    const GeometricTableDraw draw(p0);
    const std::vector<Statistic> asked = StatisticsOr(statistics, settings);
    const auto* philox = std::get_if<PhiloxStream>(&from);
    WorkerPool alone;
    // The classic source overrides the caller's number of workers, since each sample starts where
    // the one before ended.
    if (!philox || workers < 1) workers = philox ? sivrak::UsableProcessors() : 1;
    WorkerPool::Team team = (pool ? *pool : alone).Join(workers);
    // Sized by the team as joined, not by the number asked for, because the worker index picks the
    // entry.
    std::vector<WorkerCounts> counts(static_cast<std::size_t>(team.Size()));
    for (WorkerCounts& c : counts) c.atLeast.assign(asked.size(), 0);
    sivrak::engine::StudyProgress told(progress, samples, team.Size());
    MonteCarloOutcome outcome;
    if (philox) {
        sivrak::engine::ParallelFor(team, samples, told, [&](int worker, long long b) {
            PhiloxSubstream uniforms(philox->Key(), philox->Substream() + b);
            DrawAndCount(draw, p0, uniforms, n, settings, asked, observed, counts[worker]);
            told.Add(worker, 1);
        });
        // Moves past the substreams the samples took, one each, so a later study does not draw
        // them again.
        outcome.stream = philox->Ahead(static_cast<std::uint64_t>(samples));
    } else {
        // A copy, since `from` is const; its advanced state is handed back in the outcome.
        RandomStream stream = std::get<RandomStream>(from);
        for (int b = 0; b < samples && !told.Stopped(); ++b) {
            DrawAndCount(draw, p0, stream, n, settings, asked, observed, counts[0]);
            told.Add(0, 1);
        }
        outcome.stream = stream;
    }
    told.Report();
    // Checked before the tallies are summed: a stopped run has fewer samples than the divisor
    // assumes.
    if (told.Stopped()) return std::nullopt;
    for (std::size_t s = 0; s < asked.size(); ++s) {
        long long atLeast = 0;
        for (const WorkerCounts& c : counts) atLeast += c.atLeast[s];
        outcome.values.push_back(MonteCarloPValueOf(atLeast, samples));
    }
    return outcome;
}
