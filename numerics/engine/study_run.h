// One run of a study on the fast engine, and the ways its samples are drawn. Each way gives the
// same outcome to the bit; which one runs depends on the random source and the generator:
// - placed samples: where every sample starts is known, so the workers take chunks of
//   repetitions anywhere (the transform on the classic stream, n draws a sample, a table 2n;
//   every draw on the long-period source, a substream a sample);
// - trials alone: the classic stream trial by trial on one worker, sample after sample;
// - trials in rounds: the classic stream trial by trial on several workers (trials_rounds.h).
#pragma once

#include "numerics/engine/engine_workers.h"
#include "numerics/engine/scorer.h"
#include "numerics/engine/study.h"
#include "numerics/engine/study_progress.h"
#include "numerics/engine/trials_rounds.h"
#include "numerics/engine/vector_draw.h"
#include "numerics/engine/worker_pool.h"

namespace sivrak::engine {

// Everything one run of a study needs besides its way of drawing.
struct StudyRun {
    const RepeatedTest& study;
    const VectorDraw& draw;  // how the kernels draw the study's model
    long long total;         // repetitions of all hypotheses
    WorkerPool::Team& team;
    Workers& workers;
    Scorer& scorer;
    StudyProgress& progress;
    const EngineTuning& tuning;
    TrialRounds::Storage& rounds;
};

// Each runs the study from `start` and returns where it left the stream (anything, when it was
// stopped). Placed samples on the long-period source, either generator, and on the classic
// stream by the transform or a table (placed_samples.cpp); trials on the classic stream alone
// (trials_alone.cpp) or in rounds (trials_in_rounds.cpp).
StudyStream RunPhiloxSamples(StudyRun& r, const PhiloxStream& start);
StudyStream RunClassicTransform(StudyRun& r, const RandomStream& start, const TransformDraw& draw);
StudyStream RunClassicTable(StudyRun& r, const RandomStream& start, const TableDraw& draw);
StudyStream RunTrialsAlone(StudyRun& r, const RandomStream& start, const TrialDraw& draw);
StudyStream RunTrialsInRounds(StudyRun& r, const RandomStream& start, const TrialDraw& draw);

// RunRepeatedTest with `draw` the vector kernels' draw of the study's model (VectorDrawOf):
// with none, the study runs on the reference engine whatever `options` ask.
std::optional<StudyEnd> RunStudyWith(const RepeatedTest& study, const EngineOptions& options,
                                     const std::optional<VectorDraw>& draw);

}  // namespace sivrak::engine
