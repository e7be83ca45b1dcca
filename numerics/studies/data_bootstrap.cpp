#include "numerics/studies/data_bootstrap.h"

#include <algorithm>
#include <variant>

#include "numerics/engine/parallel_for.h"
#include "numerics/engine/processors.h"
#include "numerics/engine/study_progress.h"
#include "numerics/engine/worker_pool.h"
#include "numerics/gof/estimated_test.h"
#include "numerics/random/philox.h"

namespace {

using Progress = std::function<bool(long long, long long)>;

// What one worker keeps: its counts of the samples that reached each statistic, the table it
// draws its samples into, and its scorer's state.
template <class Scorer>
struct alignas(64) NullWorker {
    std::vector<long long> atLeast;
    DataTable table;
    Scorer scorer;
};

// `samples` null samples of n values of `law` from `from`, each scored by its worker's copy of
// `scorer` (scorer(table, atLeast) adds 1 to atLeast[s] for each statistic s the sample
// reaches); the p-values of `statistics` statistics from their counts.
template <class Scorer>
std::optional<MonteCarloOutcome> RunNullSamples(int n, const ExpGeom& law, const Scorer& scorer,
                                                std::size_t statistics, int samples,
                                                const StudyStream& from, WorkerPool* pool,
                                                int workers, const Progress& progress) {
    const auto* philox = std::get_if<PhiloxStream>(&from);
    WorkerPool alone;
    if (!philox || workers < 1) workers = philox ? sivrak::UsableProcessors() : 1;
    WorkerPool::Team team = (pool ? *pool : alone).Join(workers);
    std::vector<NullWorker<Scorer>> state(static_cast<std::size_t>(team.Size()),
                                          NullWorker<Scorer>{{}, {}, scorer});
    for (NullWorker<Scorer>& w : state) w.atLeast.assign(statistics, 0);
    sivrak::engine::StudyProgress told(progress, samples, team.Size());
    MonteCarloOutcome outcome;
    auto one = [&](auto& uniforms, NullWorker<Scorer>& w) {
        DrawNullTable(law, uniforms, n, w.table);
        w.scorer(w.table, w.atLeast);
    };
    if (philox) {
        sivrak::engine::ParallelFor(team, samples, told, [&](int worker, long long b) {
            PhiloxSubstream uniforms(philox->Key(), philox->Substream() + b);
            one(uniforms, state[worker]);
            told.Add(worker, 1);
        });
        outcome.stream = philox->Ahead(static_cast<std::uint64_t>(samples));
    } else {
        RandomStream stream = std::get<RandomStream>(from);
        for (int b = 0; b < samples && !told.Stopped(); ++b) {
            one(stream, state[0]);
            told.Add(0, 1);
        }
        outcome.stream = stream;
    }
    told.Report();
    if (told.Stopped()) return std::nullopt;
    for (std::size_t s = 0; s < statistics; ++s) {
        long long atLeast = 0;
        for (const NullWorker<Scorer>& w : state) atLeast += w.atLeast[s];
        outcome.values.push_back(MonteCarloPValueOf(atLeast, samples));
    }
    return outcome;
}

// A bootstrap sample estimated and grouped anew, as the data were.
struct Reestimated {
    SampleBootstrap scorer;
    const std::vector<double>* observed;
    void operator()(const DataTable& table, std::vector<long long>& atLeast) {
        scorer.Score(table, observed->data(), atLeast.data());
    }
};

// A sample counted into the data's groups: group j holds the values below ends[j] not in an
// earlier group, the last the open tail.
struct OnFixedGroups {
    ChiSquareTest test;  // the data's, its observed counts replaced by the sample's
    const std::vector<Statistic>* statistics;
    const std::vector<double>* observed;
    void operator()(const DataTable& table, std::vector<long long>& atLeast) {
        const int groups = test.m_classes;
        int j = 0;
        for (int g = 0; g < groups; ++g) test.m_observed[g] = 0;
        for (std::size_t v = 0; v < table.counts.size(); ++v) {
            while (j + 1 < groups && static_cast<int>(v) >= test.m_ends[j]) ++j;
            test.m_observed[j] += table.counts[v];
        }
        for (std::size_t s = 0; s < statistics->size(); ++s) {
            if (ReachesStatistic(test.StatisticBy((*statistics)[s]), (*observed)[s])) {
                ++atLeast[s];
            }
        }
    }
};

}  // namespace

SampleBootstrap::SampleBootstrap(const TestSettings& settings,
                                 const std::vector<Statistic>& statistics)
    : m_settings(settings), m_statistics(statistics), m_values(statistics.size()) {}

void SampleBootstrap::Score(const DataTable& table, const double* observed, long long* atLeast) {
    const int groups = m_test.Score(table.counts.data(), static_cast<int>(table.counts.size()),
                                    table.total, m_settings, m_statistics.data(),
                                    static_cast<int>(m_values.size()), m_values.data());
    // An untestable sample cannot accept, as the studies count it: it reaches every statistic.
    const bool untestable = CannotAccept(groups, m_settings.hypothesis);
    for (std::size_t s = 0; s < m_values.size(); ++s) {
        if (untestable || ReachesStatistic(m_values[s], observed[s])) ++atLeast[s];
    }
}

bool SampleBootstrap::Count(int n, double estimate, const double* observed, int samples,
                            std::uint64_t key, std::uint64_t first,
                            const std::function<bool(int)>& going, long long* atLeast) {
    const ExpGeom law(estimate);
    std::fill_n(atLeast, m_statistics.size(), 0LL);
    for (int b = 0; b < samples; ++b) {
        PhiloxSubstream uniforms(key, first + static_cast<std::uint64_t>(b));
        DrawNullTable(law, uniforms, n, m_table);
        Score(m_table, observed, atLeast);
        if ((b + 1) % 64 == 0 && !going(64)) return false;
    }
    return going(samples % 64);
}

std::optional<MonteCarloOutcome> SimulateBootstrapPValues(
    int n, double estimate, const TestSettings& settings, const std::vector<Statistic>& statistics,
    const std::vector<double>& observed, int samples, const StudyStream& from, WorkerPool* pool,
    int workers, const Progress& progress) {
    const std::vector<Statistic> asked = StatisticsOr(statistics, settings);
    const Reestimated scorer{SampleBootstrap(settings, asked), &observed};
    return RunNullSamples(n, ExpGeom(estimate), scorer, asked.size(), samples, from, pool, workers,
                          progress);
}

std::optional<MonteCarloOutcome> SimulateFixedGroupPValues(const ChiSquareTest& groups, double p0,
                                                           const std::vector<Statistic>& statistics,
                                                           const std::vector<double>& observed,
                                                           int samples, const StudyStream& from,
                                                           WorkerPool* pool, int workers,
                                                           const Progress& progress) {
    const OnFixedGroups scorer{groups, &statistics, &observed};
    return RunNullSamples(groups.m_sampleSize, ExpGeom(p0), scorer, statistics.size(), samples,
                          from, pool, workers, progress);
}
