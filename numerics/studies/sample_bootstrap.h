// The bootstrap test of each sample of a study with p estimated: its size-corrected power.
//
// Where p is estimated from each sample there is no one null law to take a critical value from
// (size_correction.h draws its null samples under a p0 given). Each sample instead gets its own
// parametric bootstrap p-value, as a data set does (data_bootstrap.h): B samples of its size
// from the geometric law of its own estimate, each estimated and grouped anew, p = (1 + #{T_b >=
// t}) / (B + 1), a bootstrap sample left untestable reaching t. The bootstrap test rejects at
// level alpha when p <= alpha; there is no single critical value, nor an attained size. It
// costs B samples of n for every sample of the study.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "numerics/engine/engine.h"
#include "numerics/studies/size_correction.h"

// The first substream of the long-period source that the bootstrap samples draw from: the upper
// quarter, above the size correction's null samples (from kNullSubstreams on, as many as a
// sweep's pairs of n and hypothesis times B) and the study's own samples (from 0).
inline constexpr std::uint64_t kBootstrapSubstreams = kNullSubstreams + (std::uint64_t{1} << 62);

// Where the bootstrap of a sample draws: the sample drawn from substream u of the long-period
// source takes the B = `samples` substreams from kBootstrapSubstreams + u B on, with its key. So
// a sample's bootstrap is the same whatever part of its study runs and on any number of workers,
// and no two samples share one (u B stays below 2^62 for any study the source can run).
std::uint64_t BootstrapSubstreamOf(std::uint64_t u, int samples);

// The bootstrap of each testable repetition of `study`, once RunRepeatedTest has run it on the
// long-period source with one hypothesis, an estimated one, with statisticValues and estimates
// set: `samples` bootstrap samples each, and rejected[s * levels + a] the repetitions whose
// bootstrap p-value of statistic s is at most alphas[a]. On the workers of `options`, a
// repetition at a time. `progress` is told the bootstrap samples done of all; nothing when it
// stopped them.
std::optional<std::vector<int>> BootstrapRejections(
    const RepeatedTest& study, int samples, const EngineOptions& options,
    const std::function<bool(long long done, long long total)>& progress);
