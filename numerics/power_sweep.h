// The power of the chi-square test over lists of hypotheses, sample sizes and levels: "what is
// the power at n = 50 against p0 = 0.4 when p = 0.3, and how large must n be?" in one study.
//
// For each sample size in turn, one repeated test of the model against every hypothesis in
// turn, as the power curve runs its grid, and every level decided on those same samples. The
// stream runs on from one sample size to the next. So a sweep over the grid at one sample size
// and level gives, from the same stream, the very counts of the power curve; and on the fast
// engine it gives the same table on any number of workers.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "numerics/engine.h"
#include "numerics/random_source.h"

class GeomDistribution;

struct PowerSweep {
    const GeomDistribution* model = nullptr;  // a BernullyGeom or an ExpGeom
    std::vector<double> hypotheses;           // p0, each in [0, 1]
    std::vector<int> sampleSizes;             // each at least 1
    std::vector<double> alphas;               // each in [0, 1]
    int repeats = 0;                          // at least 1
    StudyStream stream;                       // where the first sample starts
    // Part `part` of `parts` (1 <= part <= parts <= repeats): for every combination only the
    // repetitions of the part-th of `parts` equal slices, drawn exactly as the whole sweep
    // draws them; the parts' rejections add up to the whole sweep's. Only the long-period
    // source places its samples so; on the classic source a sweep is whole (1 of 1).
    int part = 1;
    int parts = 1;
    // When set: told now and then, on the calling thread, how much of the whole work is done
    // (in millionths); false stops the sweep.
    std::function<bool(long long done, long long total)> progress;
};

// One combination: the rejections of `repeats` tests of samples of `sampleSize` against p0 at
// level alpha. p0 is the value asked for; the hypothesis tested is SnapToGrid(p0).
struct SweepRow {
    int sampleSize = 0;
    double p0 = 0.0;
    double alpha = 0.0;
    int repeats = 0;
    int rejections = 0;
};

struct SweepOutcome {
    // By sample size, then hypothesis, then level, each in the order given.
    std::vector<SweepRow> rows;
    StudyStream stream;  // where drawing the samples left the stream (the whole sweep's end)
};

// The repetitions of part `part` of `parts` of `repeats`: [first, first + count), the slices
// of all parts adding up to all repeats.
struct RepeatSlice {
    int first;
    int count;
};
RepeatSlice SliceOf(int repeats, int part, int parts);

// Runs the sweep. Nothing when `progress` stopped it; std::bad_alloc thrown when memory ran out.
std::optional<SweepOutcome> RunPowerSweep(const PowerSweep& sweep, const EngineOptions& options);

// The variates the sweep draws: the sum of its sample sizes, times its hypotheses and the
// repetitions of its part.
double SweepVariates(const PowerSweep& sweep);
