// The repeated experiments: many samples drawn from a model, each tabulated and tested against
// a hypothesis, and what the p-level and power pages need of them.
//
// A study (RepeatedTest) is a value: the model, the hypotheses, the sample size, the
// repetitions, the outcomes wanted and the stream the samples start from, on either random
// source (random_source.h). It runs on one of two engines, which give the same results to the
// bit, the stream's end included:
// - the reference engine (reference_engine.cpp): the plain sequential loop of drawing,
//   tabulating and testing with Sample and ChiSquareTest, kept to check the fast one against
//   and to measure it by;
// - the fast engine (engine.cpp and its parts, study_run.h): vector kernels, a shared grouping
//   per hypothesis and a team of workers. Where every sample's start is known the workers take
//   repetitions anywhere: by the transform on the classic stream repetition i starts i * n
//   draws on, and on the long-period source every repetition has a substream of its own.
//   Trial by trial on the classic stream a sample's length in draws is random: the workers
//   draw stretches of the stream whatever samples they hold, the runs of failures joined at
//   the stretches' edges are the variates in order (trials_rounds.h), and the samples are cut
//   from them. A worker keeps a sample's frequency table, not its values; only the last
//   repetition's sample is kept whole.
#pragma once

#include <functional>
#include <optional>

#include "numerics/engine/study.h"

// Runs the study. Nothing when `progress` stopped it; std::bad_alloc thrown when memory ran
// out. In both cases the outcome arrays may hold part of the results, and nothing else changed.
// std::invalid_argument for a slice of a study on the classic source.
std::optional<StudyEnd> RunRepeatedTest(const RepeatedTest& study, const EngineOptions& options);

// The reference engine: the plain loop, one sample after another.
std::optional<StudyEnd> RunReferenceTest(const RepeatedTest& study);

// Draws `sample` from `model` (with the fast kernels, or by the model's own generation on the
// reference engine or for a model without kernels), untabulated, and returns where the stream then
// stands: on the long-period source the sample takes the next substream whole. `progress`, when
// set, is told the variates drawn of all, a million at a time; nothing is returned when it says
// stop (the values are then partly drawn).
std::optional<StudyStream> DrawSample(
    const TrueModel& model, const StudyStream& stream, Sample& sample, const EngineOptions& options,
    const std::function<bool(long long done, long long total)>& progress = {});
