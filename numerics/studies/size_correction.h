// The size-corrected test: its critical value taken from the statistic's own null distribution,
// simulated, in place of the chi-square law's quantile.
//
// The statistics of the power-divergence family keep their nominal level only asymptotically,
// and each misses it by its own amount at a given n (Pearson's is close, G^2 rejects too often
// at small n), so their powers at the nominal level compare tests of different sizes. Taken at
// a critical value of the same attained size, the powers compare the statistics themselves.
//
// The statistic takes finitely many values at a given n, with ties, so a level alpha is in
// general not attained exactly. The test here is the conservative, non-randomised one: reject
// when T > c, c the smallest value of the null sample with #{T_b > c} <= alpha B, its attained
// size #{T_b > c} / B. The null sample's untestable draws (a single group) count as the sweep's
// rule has them: above every critical value (rejections), below every one (acceptances), or
// left out of B.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "numerics/engine/engine.h"
#include "numerics/gof/test_settings.h"
#include "numerics/models/true_model.h"
#include "numerics/random/random_source.h"

class GeomDistribution;

// The most null samples a size correction takes: their statistics, 8 bytes each and a copy
// sorted, are held at once, 160 MB for each statistic at this.
inline constexpr int kMostNullSamples = 10000000;

// The first substream of the long-period source that the null samples draw from: the upper half
// of the substreams, which no study's samples reach (they would need 2^63 samples before them).
inline constexpr std::uint64_t kNullSubstreams = std::uint64_t{1} << 63;

// Where a null sample of `samples` draws: its k-th sample set (k from 0) of a study that began at
// `start` takes the substreams kNullSubstreams + start.Substream() + k samples + b, b = 0 ..
// samples - 1, with the study's key.
PhiloxStream NullStreamOf(const PhiloxStream& start, std::uint64_t k, int samples);

// How the untestable draws of a null sample count.
enum class NullUntestable { kAbove, kBelow, kLeftOut };

struct CriticalValue {
    // Reject when T > value. +infinity: no value of the null sample may reject (its untestable
    // draws alone pass the level); NaN: none, the null sample having nothing left to count.
    double value = 0.0;
    // #{T_b > value} / B, the untestable draws as counted; < 0 where value is NaN.
    double attainedSize = -1.0;
};

// The critical value at `alpha` of a null sample: `testable`, its statistics of the tests with
// two groups or more, in increasing order; `untestable`, its draws with a single group.
CriticalValue CriticalValueOf(std::span<const double> testable, int untestable, double alpha,
                              NullUntestable rule);

// A null sample of the statistics: `samples` samples of `sampleSize` from `model` (the law of
// the hypothesis), each grouped and tested against `hypothesis` as a study's sample is, the
// tests of two groups or more by statistic, each in increasing order, and the untestable ones.
struct NullSample {
    std::vector<std::vector<double>> testable;  // by statistic of `statistics`
    int untestable = 0;
};
struct NullStudy {
    TrueModel model;
    const GeomDistribution* hypothesis = nullptr;
    int sampleSize = 0;
    int samples = 0;
    PhiloxStream stream;
    TestSettings settings;
    std::vector<Statistic> statistics;  // none: the settings' alone
};
// Nothing when `progress` stopped it.
std::optional<NullSample> SimulateNull(
    const NullStudy& null, const EngineOptions& options,
    const std::function<bool(long long done, long long total)>& progress);
