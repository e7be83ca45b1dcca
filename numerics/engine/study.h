// A repeated study as a value: the model, the hypotheses, the sample size, the repetitions,
// the outcomes wanted and the stream the samples start from, on either random source; how it is
// to run (the engine, its workers, their cuts and storage); what a finished one leaves; and
// where each of its samples draws on the long-period source. The engines (engine.h) run it;
// the fast engine's parts are written against it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "numerics/gof/chisquare.h"
#include "numerics/gof/test_settings.h"
#include "numerics/models/sample.h"
#include "numerics/models/true_model.h"
#include "numerics/random/random_source.h"

class WorkerPool;
namespace sivrak::kernels {
class KernelSet;
}

enum class ExperimentEngine { kReference, kFast };

// How the fast engine cuts its work: the most variates a worker takes at a time (fewer when a
// study is short, so that the workers finish together), the variates a round of trial-by-trial
// stretches aims at per worker, the smallest study worth more than one worker (in expected
// draws), and the shortest stretch of trials a worker draws (in words of 64 draws). Tests make
// them small to reach every edge with little work.
struct EngineTuning {
    long long chunkVariates = 1 << 15;
    long long roundVariates = 1 << 17;
    long long parallelVariates = 1 << 16;
    long long minStretchWords = 256;
};

// What the fast engine's workers keep from one study to the next: each worker's tables,
// grouping and sample buffers, and the trial-by-trial rounds' runs. Touching fresh memory
// costs a short study as much as its work, and what is kept is bounded: what one worker needs
// (a few MB at most, at the smallest p) and the runs of one round. Whoever runs studies one
// after another keeps one beside its pool; one study uses it at a time.
class EngineStorage {
  public:
    EngineStorage();
    ~EngineStorage();
    EngineStorage(const EngineStorage&) = delete;
    EngineStorage& operator=(const EngineStorage&) = delete;

    struct Kept;  // the engine's own
    std::unique_ptr<Kept> m_kept;
};

// How a study runs: which engine, on how many workers (0 or less: one per processor the
// process may use, sivrak::UsableProcessors), cut how,
// with which kernels (null: the best this processor runs), on which pool's threads (null: the
// calling thread alone) and with what storage kept from earlier studies (null: none).
struct EngineOptions {
    ExperimentEngine engine = ExperimentEngine::kFast;
    int workers = 0;
    EngineTuning tuning;
    const sivrak::kernels::KernelSet* kernels = nullptr;
    WorkerPool* pool = nullptr;
    EngineStorage* storage = nullptr;
};

// `repeats` samples of `sampleSize` from `model` for each hypothesis in turn, each tested
// against that hypothesis and grouped; a test left with a single group has the p-level 0
// (CannotAccept).
struct RepeatedTest {
    // The fast engine draws it with the vector kernels it has for it (vector_draw.h); a model
    // without any runs on the reference engine.
    TrueModel model;
    int sampleSize = 0;  // at least 1
    int repeats = 0;     // at least 0
    std::vector<const GeomDistribution*> hypotheses;
    // Where the samples start.
    StudyStream stream;
    // On the long-period source a study may be a slice of a larger one (a part of a sweep run
    // on several machines): its repetitions are firstRepeat .. firstRepeat + repeats - 1 of
    // allRepeats (0: as many as repeats) for each hypothesis, each drawn from the substream the
    // whole study gives it, and it leaves the stream where the whole study would. A study on
    // the classic source is always whole (SourceRunsInParts).
    int firstRepeat = 0;
    int allRepeats = 0;
    // When set: the p-level of each repetition of the first hypothesis (repeats entries).
    double* pLevels = nullptr;
    // When set: for each of `levelCount` levels, in increasing order, how many of those
    // p-levels lie strictly below it (a NaN below none).
    const double* levels = nullptr;
    int levelCount = 0;
    int* below = nullptr;
    // When set: for each hypothesis, each statistic of StatisticsOf and each level of
    // `alphas`, the repetitions that reject it at that level (RepeatedTestRejects), hypothesis
    // by hypothesis, statistic by statistic: rejections[(h * statistics + s) * alphas.size() +
    // a]. Every statistic and level is decided on the same samples.
    int* rejections = nullptr;
    std::vector<double> alphas;
    // The statistics the rejections count; none: the settings' alone. The p-levels and their
    // counts below the levels are those of the first.
    std::vector<Statistic> statistics;
    // When set: for each hypothesis, the repetitions whose test is left with a single group
    // (which CannotAccept, and which the rejections count at every level).
    int* untestable = nullptr;
    // How each sample is tested.
    TestSettings settings;
    // When set: the statistics of each repetition of the first hypothesis, statistic by
    // statistic of StatisticsOf: statisticValues[s * repeats + r]; NaN for a test left with a
    // single group (the null distribution a size correction takes its critical values from).
    double* statisticValues = nullptr;
    // When set with statisticValues, where p is estimated: the estimate each repetition's
    // statistics are under (MaximumLikelihood's p-hat, or the grouped estimate), NaN where they
    // are (the parametric bootstrap of each sample draws from it).
    double* estimates = nullptr;
    // When both are set: a critical value for each hypothesis, statistic and level, laid out as
    // `rejections` is, and the repetitions whose test has at least two groups and a statistic
    // strictly above that value (the untestable ones are counted apart, in `untestable`).
    const double* criticalValues = nullptr;
    int* exceeding = nullptr;
    // When set: told now and then, on the calling thread, how many repetitions of all are
    // done; false stops the study.
    std::function<bool(long long done, long long total)> progress;
};

// What a finished study leaves besides its outcome arrays.
struct StudyEnd {
    StudyStream stream;                       // where drawing the samples left the stream
    std::unique_ptr<Sample> lastSample;       // the last repetition's, tabulated; none if none
    std::unique_ptr<ChiSquareTest> lastTest;  // its grouped test; none if none
};

// The repetitions of the whole study of which this one may be a slice: allRepeats, or repeats
// where that is 0.
int AllRepeats(const RepeatedTest& study);

// The statistics a study decides: its list, or its settings' statistic alone.
std::vector<Statistic> StatisticsOf(const RepeatedTest& study);

// The substream of the long-period source that repetition r (from 0) of hypothesis h of the
// study draws from: start.Substream() + h * allRepeats + firstRepeat + r. So the repetitions
// of the hypotheses follow one another, and a slice draws what the whole study draws there.
// `start` is where the study's stream stands on that source.
std::uint64_t PhiloxSubstreamOf(const RepeatedTest& study, const PhiloxStream& start,
                                int hypothesis, long long repetition);
// Where a study on the long-period source leaves it: past the substreams of every repetition of
// the whole study.
PhiloxStream PhiloxStreamAfter(const RepeatedTest& study, const PhiloxStream& start);
