#include <algorithm>

#include "numerics/engine/draw_and_score.h"
#include "numerics/engine/study_run.h"

namespace sivrak::engine {
namespace {

// The classic stream trial by trial: each sample begins where the one before ended.
struct ClassicTrials {
    std::uint32_t state;
    std::uint32_t threshold;
    const sivrak::kernels::KernelSet& kernels;

    void Begin(long long) {}
    const int* Fill(int* out, int count) {
        state = kernels.DrawTrials(state, threshold, out, count);
        return out;
    }
};

}  // namespace

// Trial by trial on one worker: the samples one after another.
StudyStream RunTrialsAlone(StudyRun& r, const RandomStream& start, const TrialDraw& draw) {
    ClassicTrials samples{start.State(), FailureThreshold(draw.p), r.scorer.Kernels()};
    const long long chunk = std::max<long long>(1, r.tuning.chunkVariates / r.study.sampleSize);
    for (long long begin = 0; begin < r.total && !r.progress.Stopped(); begin += chunk) {
        const long long end = std::min(r.total, begin + chunk);
        DrawAndScore(r.workers[0], r.scorer, begin, end, samples);
        r.progress.Add(0, end - begin);
    }
    return RandomStream(samples.state);
}

}  // namespace sivrak::engine
