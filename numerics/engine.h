// The repeated experiments' engine: many samples drawn from a model, each tabulated and tested
// against a hypothesis, on several cores, with results identical to drawing and testing the
// samples one after another.
//
// The samples are the consecutive stretches of the one uniform stream that the sequential
// program would draw. By the transform, every sample takes exactly n uniforms, so repetition i
// starts i * n draws on and each worker jumps there. Trial by trial, a sample's length is
// random: stretches of the stream are scanned for successes in parallel, stitched at their
// edges, and the variates cut into samples in order. Tabulating, grouping and scoring run in
// the workers, each in storage of its own; the outcomes are merged in repetition order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class ChiSquareTest;
class GeomDistribution;
class Sample;

// The engine the experiments run on. kReference is the plain sequential code, kept to check
// the fast one against and to measure it by; tests and benchmarks choose it, users do not.
enum class ExperimentEngine { kReference, kFast };
void SetExperimentEngine(ExperimentEngine engine);
ExperimentEngine CurrentExperimentEngine();

// How the fast engine cuts its work: the most variates a worker takes at a time (fewer when a
// study is short, so that the workers finish together), the variates of one batch of trials,
// the smallest study worth more than one worker, and the shortest stretch of trials (in words
// of 64 draws) a worker scans. Tests make them small to reach every edge with little work.
struct EngineTuning {
    long long chunkVariates = 1 << 15;
    long long batchVariates = 1 << 22;
    long long parallelVariates = 1 << 16;
    long long minStretchWords = 256;
};
void SetEngineTuning(const EngineTuning& tuning);

// Workers of the fast engine; 0 or less means one per core.
void SetExperimentThreads(int threads);
// The number of workers the fast engine uses (at least 1).
int ExperimentThreads();
// The cores of this machine (at least 1): the workers' number unless set otherwise.
int MachineCores();

// `repeats` samples of `sampleSize` from `model` for each hypothesis in turn, each tested
// against that hypothesis and grouped; a test left with a single group has the p-level 0.
struct RepeatedTest {
    GeomDistribution* model = nullptr;  // a BernullyGeom or an ExpGeom
    int sampleSize = 0;                 // at least 1
    int repeats = 0;                    // at least 0
    std::vector<const GeomDistribution*> hypotheses;
    // When set: the p-level of each repetition of the first hypothesis (repeats entries).
    double* pLevels = nullptr;
    // When set: for each of `levelCount` levels, in increasing order, how many of those
    // p-levels lie strictly below it (a NaN below none).
    const double* levels = nullptr;
    int levelCount = 0;
    int* below = nullptr;
    // When set: for each hypothesis, the repetitions that reject it at level `alpha`: a single
    // group, or a p-level strictly below alpha.
    int* rejections = nullptr;
    double alpha = 0.0;
    // When set: told now and then, on the calling thread, how many repetitions of all are
    // done; false stops the study.
    std::function<bool(long long done, long long total)> progress;
};

// Runs the study with the fast engine from the stream's current state. On return the stream
// stands where drawing the samples one after another would leave it, `lastSample` holds the
// last repetition's sample (tabulated) and `lastTest` its grouped test; with no repetition
// both are left as they were. False when `progress` stopped it, and std::bad_alloc thrown: in
// both cases the stream, `lastSample` and `lastTest` are as they were (the outcome arrays may
// hold part of the results).
bool RunRepeatedTest(const RepeatedTest& study, Sample& lastSample,
                     std::unique_ptr<ChiSquareTest>& lastTest);

// Sample::Generate with the fast kernels: the same values and the same stream afterwards.
// `progress`, when set, is told the variates drawn of all, a million at a time; when it says
// stop, the stream is put back as it was and the result is false (the values are then partly
// drawn).
bool DrawSample(GeomDistribution& model, Sample& sample,
                const std::function<bool(long long done, long long total)>& progress = {});
