// The fast engine: the repeated test on a team of workers, with results identical to the
// reference engine's. Its parts live beside it: the ways a study's samples are drawn
// (study_run.h), the inner loop (draw_and_score.h), the scoring (scorer.h), the workers' storage
// (engine_workers.h), the parallel loop (parallel_for.h) and the progress (study_progress.h);
// below them the kernels (kernels.h), the threads (worker_pool.h), the trial-by-trial rounds
// (trials_rounds.h), the grouping shared by the samples of one hypothesis (shared_grouping.h)
// and the rejection bounds (rejection.h).
#include "numerics/engine/engine.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "numerics/engine/engine_workers.h"
#include "numerics/engine/kernels.h"
#include "numerics/engine/processors.h"
#include "numerics/engine/scorer.h"
#include "numerics/engine/study_progress.h"
#include "numerics/engine/study_run.h"
#include "numerics/engine/vector_draw.h"
#include "numerics/engine/worker_pool.h"

using namespace sivrak::engine;
using sivrak::kernels::KernelSet;

namespace {

// The fast engine on at most `wanted` workers; `processors`: those the process may use, when
// known (0: the pool finds them).
std::optional<StudyEnd> RunFast(const RepeatedTest& study, const VectorDraw& draw,
                                const EngineOptions& options, int wanted, int processors) {
    const int passes = static_cast<int>(study.hypotheses.size());
    const long long total = static_cast<long long>(study.repeats) * passes;
    const int n = study.sampleSize;
    WorkerPool alone;  // a team of one starts no thread
    WorkerPool::Team team = options.pool ? options.pool->Join(wanted, processors) : alone.Join(1);

    const KernelSet& kernels = options.kernels ? *options.kernels : KernelSet::Best();
    const int levels = study.below ? study.levelCount : 0;
    EngineStorage fresh;
    EngineStorage::Kept& kept = *(options.storage ? options.storage : &fresh)->m_kept;
    const int statistics = static_cast<int>(StatisticsOf(study).size());
    Workers workers(kept.workers, team.Size(), BatchOf(n, ParameterOf(draw)), n, passes, statistics,
                    levels, study.alphas, study.settings.tails);
    Scorer scorer(study, kernels, total);
    StudyProgress progress(study.progress, total, team.Size());
    StudyRun run{study, draw, total, team, workers, scorer, progress, options.tuning, kept.rounds};
    // The one choice by source and draw, once a study: a source or a draw without its case
    // here does not compile.
    const auto classic = [&](const RandomStream& start) {
        return std::visit(
            Overloaded{[&](const TransformDraw& d) { return RunClassicTransform(run, start, d); },
                       [&](const TableDraw& d) { return RunClassicTable(run, start, d); },
                       [&](const TrialDraw& d) {
                           return team.Size() == 1 ? RunTrialsAlone(run, start, d)
                                                   : RunTrialsInRounds(run, start, d);
                       }},
            draw);
    };
    const StudyStream end = std::visit(
        Overloaded{[&](const PhiloxStream& start) { return RunPhiloxSamples(run, start); },
                   classic},
        study.stream);
    if (progress.Stopped()) return std::nullopt;

    // Everything done: only now does anything outside change.
    for (int i = 0; i < levels; ++i) {
        study.below[i] = workers.Sum([i](const Worker& w) { return w.below[i]; });
    }
    for (int h = 0; study.untestable && h < passes; ++h) {
        study.untestable[h] = workers.Sum([h](const Worker& w) { return w.untestable[h]; });
    }
    if (study.rejections) {
        const std::size_t counts =
            static_cast<std::size_t>(passes) * statistics * study.alphas.size();
        for (std::size_t i = 0; i < counts; ++i) {
            study.rejections[i] = workers.Sum([i](const Worker& w) { return w.rejections[i]; });
        }
    }
    if (study.criticalValues && study.exceeding) {
        const std::size_t counts =
            static_cast<std::size_t>(passes) * statistics * study.alphas.size();
        for (std::size_t i = 0; i < counts; ++i) {
            study.exceeding[i] = workers.Sum([i](const Worker& w) { return w.exceeding[i]; });
        }
    }
    return StudyEnd{end, std::move(scorer.m_lastSample), std::move(scorer.m_lastTest)};
}

}  // namespace

std::optional<StudyEnd> RunRepeatedTest(const RepeatedTest& study, const EngineOptions& options) {
    return RunStudyWith(study, options, VectorDrawOf(study.model));
}

std::optional<StudyEnd> sivrak::engine::RunStudyWith(const RepeatedTest& study,
                                                     const EngineOptions& options,
                                                     const std::optional<VectorDraw>& draw) {
    if (!SourceRunsInParts(KindOf(study.stream)) &&
        (study.firstRepeat != 0 || AllRepeats(study) != study.repeats)) {
        throw std::invalid_argument(std::string("a study on the ") +
                                    RandomSourceName(KindOf(study.stream)) +
                                    " source cannot be run in parts");
    }
    const long long total = static_cast<long long>(study.repeats) * study.hypotheses.size();
    // A model without vector kernels runs on the plain loop with its own generation; a study
    // without repetitions draws nothing, on either engine.
    if (!draw || options.engine == ExperimentEngine::kReference || total <= 0) {
        return RunReferenceTest(study);
    }
    // The expected draws decide whether more workers pay.
    const double draws = ExpectedUniforms(*draw, static_cast<double>(total) * study.sampleSize);
    // Found once a study (it reads the cgroup's files): for the default and for the pool.
    const bool parallel = draws >= static_cast<double>(options.tuning.parallelVariates);
    const int processors = parallel && options.workers <= 0 ? sivrak::UsableProcessors() : 0;
    const int wanted = !parallel ? 1 : options.workers > 0 ? options.workers : processors;
    try {
        return RunFast(study, *draw, options, wanted, processors);
    } catch (const std::bad_alloc&) {
        if (wanted == 1 || !options.pool) throw;
        // The workers' stacks and storage took what the study needed: it runs again, alone,
        // with the threads' stacks given back. The outcome is the same on any number of
        // workers, and the arrays are written anew.
        options.pool->Release();
        return RunFast(study, *draw, options, 1, processors);
    }
}
