// The repeated experiments and their generators, in variates per second, each beside the
// yardstick it is judged by, measured in the same run: the kernels against the plain loops,
// the long-period source's kernels against the classic ones at every instruction-set level,
// the whole experiment against drawing its variates alone, two workers against one on either
// source, the whole command on every core against the reference engine, and a power sweep
// against the same work as separate runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/experiments_table.h"
#include "bench/ratio_reporter.h"
#include "bench/yardsticks.h"
#include "document/sivrak_doc.h"
#include "numerics/engine/engine.h"
#include "numerics/engine/kernels.h"
#include "numerics/engine/worker_pool.h"
#include "numerics/random/philox.h"
#include "numerics/random/random_source.h"
#include "numerics/random/stream.h"
#include "numerics/studies/grid.h"
#include "numerics/studies/power_sweep.h"
#include "platform/dialog.h"
#include "res/resource.h"

namespace {

StudyStream StreamOf(int source) {
    if (source == kPhilox) return PhiloxStream(1);
    return RandomStream::Seeded(1);
}

std::unique_ptr<GeomDistribution> Model(int method, double p) {
    if (method == kTransform) return std::make_unique<ExpGeom>(p);
    return std::make_unique<BernullyGeom>(p);
}

// Presses OK with the given texts in the two fields of whichever dialog opens.
class Answers : public DialogRunner {
  public:
    int Run(CDialog& dialog) override {
        dialog.UpdateData(false);
        if (m_method >= 0) dialog.Controls().SetRadioPosition(IDC_BERNULLY, m_method);
        dialog.Controls().SetText(IDC_PARAMETER, m_first);
        dialog.Controls().SetText(m_method >= 0 ? IDC_SAMPLE_SIZE : IDC_COUNT, m_second);
        return dialog.UpdateData(true) ? IDOK : IDCANCEL;
    }
    void Set(int method, std::string first, std::string second) {
        m_method = method;
        m_first = std::move(first);
        m_second = std::move(second);
    }

  private:
    int m_method = -1;
    std::string m_first, m_second;
};

void UseEngine(CSivrakDoc& doc, int engine, int threads) {
    doc.UseEngine(engine == kFast ? ExperimentEngine::kFast : ExperimentEngine::kReference,
                  threads);
}

// ---- The generators alone, one thread ----

BENCHMARK(BM_PlainTransform)->Arg(500);

BENCHMARK(BM_Variates<BernullyGeom>)->Arg(500)->Arg(100)->Arg(10);

// The fast kernels drawing samples of 100 one after another, as the experiments below draw
// them, with nothing around them.
void BM_Generation(benchmark::State& state) {
    const double p = state.range(1) / 1000.0;
    const double logQ = std::log(1.0 - p);
    const std::uint32_t threshold = FailureThreshold(p);
    const bool transform = state.range(0) == kTransform;
    std::vector<int> values(100);
    std::uint32_t s = 1;
    const sivrak::kernels::KernelSet& kernels = sivrak::kernels::KernelSet::Best();
    for (auto _ : state) {
        s = transform ? kernels.DrawTransform(s, logQ, values.data(), 100)
                      : kernels.DrawTrials(s, threshold, values.data(), 100);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Generation)
    ->Args({kTransform, 500})
    ->Args({kTrials, 500})
    ->Args({kTrials, 100})
    ->Args({kTrials, 10});

// The kernels of both sources at each instruction-set level this processor has, drawing samples
// of 100 as the experiments do: one after another from the classic stream, each from a
// substream of its own on the long-period source. Arguments: source, method, p in
// ten-thousandths, level (0 plain code, 1 AVX2, 2 AVX-512).
void BM_Kernel(benchmark::State& state) {
    const int source = static_cast<int>(state.range(0));
    const bool transform = state.range(1) == kTransform;
    const double p = state.range(2) / 10000.0;
    const sivrak::kernels::KernelSet* kernels =
        sivrak::kernels::KernelSet::ForLevel(kLevels[state.range(3)]);
    if (!kernels) {
        state.SkipWithError("level not supported here");
        return;
    }
    const double logQ = std::log(1.0 - p);
    const std::uint32_t threshold =
        source == kPhilox ? PhiloxFailureThreshold(p) : FailureThreshold(p);
    std::vector<int> values(100);
    std::uint32_t s = 1;
    PhiloxPlace at{1, 0, 0};
    for (auto _ : state) {
        if (source == kPhilox) {
            at.draw = 0;
            ++at.substream;
            transform ? kernels->DrawPhiloxTransform(at, logQ, values.data(), 100)
                      : kernels->DrawPhiloxTrials(at, threshold, values.data(), 100);
        } else {
            s = transform ? kernels->DrawTransform(s, logQ, values.data(), 100)
                          : kernels->DrawTrials(s, threshold, values.data(), 100);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
void KernelArgs(benchmark::internal::Benchmark* b) {
    for (int level = 0; level < 3; ++level) {
        for (int source : {kClassic, kPhilox}) {
            b->Args({source, kTransform, 5000, level});
            for (int p : {5000, 100, 1}) b->Args({source, kTrials, p, level});
        }
    }
}
BENCHMARK(BM_Kernel)->Apply(KernelArgs);

// ---- The experiments: p = p0 = 0.5, n = 100 ----

// A document with a model, a hypothesis and repetitions, as "Parameters" and "PLevels" leave
// it, their dialogs answered.
void Prepare(CSivrakDoc& doc, int method, int repeats) {
    doc.SeedSources(1);
    Answers answers;
    const ScopedHook<DialogRunner> answering(&answers);
    answers.Set(method == kTransform ? 1 : 0, "0.5", "100");
    doc.OnModelParameters();
    answers.Set(-1, "0.5", std::to_string(repeats));
    doc.OnModelPLevels();
}

// 10,000 repetitions. Arguments: method, engine, threads.
void BM_PLevels(benchmark::State& state) {
    CSivrakDoc doc;
    UseEngine(doc, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    Prepare(doc, static_cast<int>(state.range(0)), 10000);
    for (auto _ : state) doc.ComputePLevels();
    state.SetItemsProcessed(state.iterations() * 100 * 10000);
}

// 1,000 repetitions at each of the 21 hypotheses. Arguments: method, engine, threads.
void BM_Power(benchmark::State& state) {
    CSivrakDoc doc;
    UseEngine(doc, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    Prepare(doc, static_cast<int>(state.range(0)), 1000);
    Answers answers;
    answers.Set(-1, "0.05", "100");
    const ScopedHook<DialogRunner> answering(&answers);
    for (auto _ : state) doc.OnModelPowerFromP();
    state.SetItemsProcessed(state.iterations() * 21 * 100 * 1000);
}

void ExperimentArgs(benchmark::internal::Benchmark* b) {
    for (int method : {kTransform, kTrials}) {
        b->Args({method, kReference, 1});
        for (int threads : {1, 2}) b->Args({method, kFast, threads});
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_PLevels)->Apply(ExperimentArgs);
BENCHMARK(BM_Power)->Apply(ExperimentArgs);

// ---- Studies on one and two workers ----
//
// The repeated test alone, as the engine runs it: p-levels against p0 = p, or the power curve
// over the grid at level 0.05. Each iteration draws some 4e8 uniforms (trial by trial, at most
// 4e6 variates) or 1e7 variates (by the transform), so that every study takes tens of
// milliseconds on one worker and its fixed costs (storage, waking the workers) weigh little.
// Arguments: method, p in ten-thousandths, n, power (0 or 1), workers, source.
void BM_Study(benchmark::State& state) {
    const int method = static_cast<int>(state.range(0));
    const double p = state.range(1) / 10000.0;
    const int n = static_cast<int>(state.range(2));
    const bool power = state.range(3) != 0;
    const int workers = static_cast<int>(state.range(4));
    const auto model = Model(method, p);
    const double variates =
        method == kTransform ? 1e7 : std::min(4e6, 4e8 * p);  // 1/p uniforms a variate
    std::vector<ExpGeom> hypotheses;
    if (power) {
        for (double h : kGrid) hypotheses.emplace_back(h);
    } else {
        hypotheses.emplace_back(p);
    }
    const int passes = static_cast<int>(hypotheses.size());
    const int repeats = std::max(1, static_cast<int>(variates / n / passes));
    std::vector<double> pLevels(repeats);
    std::vector<int> below(GRID_POINTS - 1), rejections(passes);
    RepeatedTest study;
    study.model = TrueModelOf(*model);
    study.sampleSize = n;
    study.repeats = repeats;
    for (const ExpGeom& h : hypotheses) study.hypotheses.push_back(&h);
    study.stream = StreamOf(static_cast<int>(state.range(5)));
    if (power) {
        study.rejections = rejections.data();
        study.alphas = {0.05};
    } else {
        study.pLevels = pLevels.data();
        study.levels = kGrid.data() + 1;
        study.levelCount = GRID_POINTS - 1;
        study.below = below.data();
    }
    WorkerPool pool;
    EngineStorage kept;
    EngineOptions options;
    options.workers = workers;
    options.pool = &pool;
    options.storage = &kept;
    for (auto _ : state) benchmark::DoNotOptimize(RunRepeatedTest(study, options));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(repeats) * passes * n);
}

void StudyArgs(benchmark::internal::Benchmark* b) {
    for (int method : {kTransform, kTrials}) {
        for (int p : {5000, 500, 10}) {
            for (int n : {100, 10000}) {
                for (int power : {0, 1}) {
                    for (int source : {kClassic, kPhilox}) {
                        for (int workers : {1, 2}) b->Args({method, p, n, power, workers, source});
                    }
                }
            }
        }
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_Study)->Apply(StudyArgs);

// What two cores give here at all: the trials kernel alone, the same work on one thread or
// split between two threads that share nothing. The machines are virtual and shared; this is
// the ceiling of any speed-up on two workers in the same run. Argument: threads.
void BM_TwoCores(benchmark::State& state) {
    const sivrak::kernels::KernelSet& kernels = sivrak::kernels::KernelSet::Best();
    const std::uint32_t threshold = FailureThreshold(0.01);
    constexpr int kSamples = 4000;
    const auto work = [&](std::uint32_t s, int samples) {
        std::vector<int> values(100);
        for (int i = 0; i < samples; ++i) s = kernels.DrawTrials(s, threshold, values.data(), 100);
        benchmark::DoNotOptimize(s);
    };
    for (auto _ : state) {
        if (state.range(0) == 1) {
            work(1, kSamples);
        } else {
            std::thread other(work, 3u, kSamples / 2);
            work(1, kSamples / 2);
            other.join();
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples * 100);
}
BENCHMARK(BM_TwoCores)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The power sweep ----
// sivrak-cli's sweep of p = 0.3 over p0 = 0.3, 0.35, 0.4, 0.45, n = 20, 50, 100, 200 and level
// 0.05 with 10,000 repetitions, against the same work as 16 separate power runs: one study of
// one p0 and one n each, on the same pool, as a script calling sivrak-cli once for each would
// get them (less the program's start). On every core. Arguments: method, separate (0 or 1).
void BM_Sweep(benchmark::State& state) {
    const auto model = Model(static_cast<int>(state.range(0)), 0.3);
    const bool separate = state.range(1) != 0;
    PowerSweep sweep;
    sweep.model = model.get();
    sweep.hypotheses = {0.3, 0.35, 0.4, 0.45};
    sweep.sampleSizes = {20, 50, 100, 200};
    sweep.alphas = {0.05};
    sweep.repeats = 10000;
    sweep.stream = RandomStream::Seeded(1);
    WorkerPool pool;
    EngineStorage kept;
    EngineOptions options;
    options.pool = &pool;
    options.storage = &kept;
    for (auto _ : state) {
        if (!separate) {
            benchmark::DoNotOptimize(RunPowerSweep(sweep, options));
            continue;
        }
        for (int n : sweep.sampleSizes) {
            for (double p0 : sweep.hypotheses) {
                PowerSweep one = sweep;
                one.sampleSizes = {n};
                one.hypotheses = {p0};
                benchmark::DoNotOptimize(RunPowerSweep(one, options));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(SweepVariates(sweep)));
}
BENCHMARK(BM_Sweep)
    ->Args({kTransform, 0})
    ->Args({kTransform, 1})
    ->Args({kTrials, 0})
    ->Args({kTrials, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- Whole commands, as sivrak-cli runs them ----
//   0: parameters exponential 0.05 10000 plevels 0.05 200 power 0.05 10000 save -
//   1: parameters exponential 0.5 1000 plevels 0.5 1000 power 0.05 1000 save -
// Arguments: command, engine (the fast one on every core).
void BM_Command(benchmark::State& state) {
    const bool first = state.range(0) == 0;
    const char* p = first ? "0.05" : "0.5";
    const char* n = first ? "10000" : "1000";
    const char* repeats = first ? "200" : "1000";
    Answers answers;
    const ScopedHook<DialogRunner> answering(&answers);
    for (auto _ : state) {
        CSivrakDoc doc;
        UseEngine(doc, static_cast<int>(state.range(1)), 0);
        doc.SeedSources(1);
        answers.Set(kTransform, p, n);
        doc.OnCmdMsg(ID_MODEL_PARAMETERS, nullptr);
        answers.Set(-1, p, repeats);
        doc.OnCmdMsg(ID_MODEL_PLEVELS, nullptr);
        answers.Set(-1, "0.05", n);
        doc.OnCmdMsg(ID_MODEL_POWERFROMP, nullptr);
        CArchive ar;
        doc.Serialize(ar);
        benchmark::DoNotOptimize(ar.Bytes().data());
    }
    const long long variates = std::stoll(n) * std::stoll(repeats) * (1 + 21);
    state.SetItemsProcessed(state.iterations() * variates);
}
BENCHMARK(BM_Command)
    ->Args({0, kReference})
    ->Args({0, kFast})
    ->Args({1, kReference})
    ->Args({1, kFast})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Unless told otherwise: twelve short repetitions of each benchmark, interleaved at random,
    // so that the best of each (what the table reads) misses the machine's slow spells, which
    // on a shared machine last seconds.
    std::vector<char*> args(argv, argv + argc);
    const bool told = std::any_of(args.begin() + 1, args.end(), [](const char* a) {
        return std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    });
    std::string defaults[] = {"--benchmark_repetitions=12", "--benchmark_min_time=0.2",
                              "--benchmark_enable_random_interleaving=true"};
    if (!told) {
        for (std::string& d : defaults) args.push_back(d.data());
    }
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter);
    benchmark::Shutdown();
    return 0;
}
