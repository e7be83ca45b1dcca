/*
 * Turns the statistics and estimates that a finished study kept for its samples into bootstrap
 * rejections, one count for each statistic and level. Repetitions are shared out among a team of
 * workers, and each one's bootstrap starts at a substream worked out from the repetition's own.
 * Workers add only to their own tallies, which are summed after the loop, so counting needs no
 * lock.
 */
#include "numerics/studies/sample_bootstrap.h"

#include <cmath>
#include <variant>

#include "numerics/engine/parallel_for.h"
#include "numerics/engine/processors.h"
#include "numerics/engine/study_progress.h"
#include "numerics/engine/worker_pool.h"
#include "numerics/studies/data_bootstrap.h"

namespace {

// What one worker keeps: its rejections, and the scorer and counts of the sample it is on.
struct alignas(64) BootstrapWorker {
    SampleBootstrap bootstrap;
    std::vector<double> observed;
    std::vector<long long> atLeast;
    std::vector<int> rejected;
};

}  // namespace

// Each u gets a block of `samples` consecutive numbers: with 199 samples, u = 2 starts 398 past
// the base. Blocks stay apart only while `samples` is the same for all of them.
std::uint64_t BootstrapSubstreamOf(std::uint64_t u, int samples) {
    return kBootstrapSubstreams + u * static_cast<std::uint64_t>(samples);
}

std::optional<std::vector<int>> BootstrapRejections(
    const RepeatedTest& study, int samples, const EngineOptions& options,
    const std::function<bool(long long done, long long total)>& progress) {
    // Throws std::bad_variant_access on any other source, so callers check the stream first, as
    // Bootstraps does.
    const PhiloxStream& start = std::get<PhiloxStream>(study.stream);
    const std::vector<Statistic> statistics = StatisticsOf(study);
    const std::size_t count = statistics.size(), levels = study.alphas.size();
    const long long repeats = study.repeats;
    WorkerPool alone;
    const int workers = options.workers < 1 ? sivrak::UsableProcessors() : options.workers;
    WorkerPool::Team team = (options.pool ? *options.pool : alone).Join(workers);
    const BootstrapWorker blank{SampleBootstrap(study.settings, statistics),
                                std::vector<double>(count), std::vector<long long>(count),
                                std::vector<int>(count * levels, 0)};
    std::vector<BootstrapWorker> state(static_cast<std::size_t>(team.Size()), blank);
    sivrak::engine::StudyProgress told(progress, repeats * samples, team.Size());
    sivrak::engine::ParallelFor(team, repeats, told, [&](int worker, long long r) {
        BootstrapWorker& w = state[static_cast<std::size_t>(worker)];
        const double estimate = study.estimates[r];
        // An untestable sample is counted apart, as the sweep's rule has it.
        if (std::isnan(estimate)) {
            // Its skipped samples still count as done, or the progress would never reach repeats *
            // samples.
            told.Add(worker, samples);
            return;
        }
        for (std::size_t s = 0; s < count; ++s) {
            // Stored statistic by statistic: with 1000 repeats, statistic 1 of repetition 5 is at
            // 1005.
            w.observed[s] = study.statisticValues[s * static_cast<std::size_t>(repeats) + r];
        }
        // The hypothesis index is 0 because a study with p estimated holds a single hypothesis.
        const std::uint64_t u = PhiloxSubstreamOf(study, start, 0, r);
        const auto going = [&](int done) {
            told.Add(worker, done);
            return !told.Stopped();
        };
        if (!w.bootstrap.Count(study.sampleSize, estimate, w.observed.data(), samples, start.Key(),
                               BootstrapSubstreamOf(u, samples), going, w.atLeast.data())) {
            return;
        }
        for (std::size_t s = 0; s < count; ++s) {
            const double p = MonteCarloPValueOf(w.atLeast[s], samples).p;
            for (std::size_t a = 0; a < levels; ++a) {
                // A p-value equal to the level rejects.
                if (p <= study.alphas[a]) ++w.rejected[s * levels + a];
            }
        }
    });
    // A stopped run leaves repetitions untallied, so its partial counts are dropped.
    if (told.Stopped()) return std::nullopt;
    std::vector<int> rejected(count * levels, 0);
    for (const BootstrapWorker& w : state) {
        for (std::size_t k = 0; k < rejected.size(); ++k) rejected[k] += w.rejected[k];
    }
    return rejected;
}
