// Speed of the numeric core: uniforms, variates of both generators, one chi-square test, and
// the bare arithmetic of the transform method as the yardstick for ExpGeom.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/ratio_reporter.h"
#include "numerics/chisquare.h"
#include "numerics/distributions.h"
#include "numerics/sample.h"
#include "numerics/variates.h"

namespace {

constexpr int kBatch = 1000;  // variates per iteration, as one Sample::Generate of n = 1000

void BM_Uniform(benchmark::State& state) {
    SeedRandom(1);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kBatch; ++i) sum += UniformRandom();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Uniform);

// The ExpGeom arithmetic without the class around it: one generator step, the scaling, one
// logarithm, one division by a constant logarithm, floor.
void BM_Kernel(benchmark::State& state) {
    const double logQ = std::log(1.0 - state.range(0) / 1000.0);
    std::uint32_t s = 1;
    std::vector<int> out(kBatch);
    for (auto _ : state) {
        for (int& v : out) {
            s *= 663608941u;
            v = static_cast<int>(std::floor(std::log(s * 2.32830643654e-10) / logQ));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Kernel)->Arg(500)->Arg(100)->Arg(10);  // p in thousandths

// Variates through Sample::Generate, the way every experiment draws them.
template <class G>
void BM_Variates(benchmark::State& state) {
    G generator(state.range(0) / 1000.0);
    Sample sample(kBatch);
    SeedRandom(1);
    for (auto _ : state) {
        sample.Generate(&generator);
        benchmark::DoNotOptimize(sample.m_values.data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Variates<ExpGeom>)->Arg(500)->Arg(100)->Arg(10);
BENCHMARK(BM_Variates<BernullyGeom>)->Arg(500)->Arg(100)->Arg(10);

// Build, group and score one test of a sample with `classes` classes (values 0 .. classes - 1
// each once, n = 1000 so that grouping has work to do), and turn it into a p-level.
void BM_Test(benchmark::State& state) {
    const int classes = static_cast<int>(state.range(0));
    Sample sample(1000);
    for (int i = 0; i < 1000; ++i) sample.m_values[i] = i % classes;
    sample.Tabulate();
    ExpGeom hypothesis(2.0 / classes);
    for (auto _ : state) {
        ChiSquareTest test(&hypothesis, &sample);
        test.Group();
        const double p = 1.0 - ChiSquareCdf(test.Statistic(), test.m_classes - 1);
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Test)->Arg(20)->Arg(500);

}  // namespace

int main(int argc, char** argv) {
    return RunWithRatios(
        argc, argv,
        {
            {"ExpGeom / bare kernel, p = 0.5", {"BM_Variates<ExpGeom>/500", "BM_Kernel/500"}},
            {"ExpGeom / bare kernel, p = 0.1", {"BM_Variates<ExpGeom>/100", "BM_Kernel/100"}},
            {"ExpGeom / bare kernel, p = 0.01", {"BM_Variates<ExpGeom>/10", "BM_Kernel/10"}},
            {"BernullyGeom / ExpGeom, p = 0.5",
             {"BM_Variates<BernullyGeom>/500", "BM_Variates<ExpGeom>/500"}},
            {"BernullyGeom / ExpGeom, p = 0.01",
             {"BM_Variates<BernullyGeom>/10", "BM_Variates<ExpGeom>/10"}},
            {"test of 500 classes / test of 20 classes", {"BM_Test/500", "BM_Test/20"}},
        });
}
