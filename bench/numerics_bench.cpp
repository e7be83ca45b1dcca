// Speed of the numeric core: uniforms, variates of both generators, one chi-square test, and
// the bare arithmetic of the transform method as the yardstick for ExpGeom.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/yardsticks.h"
#include "numerics/distributions/distributions.h"
#include "numerics/gof/chisquare.h"
#include "numerics/models/sample.h"
#include "numerics/models/variates.h"

namespace {

constexpr int kBatch = kYardstickBatch;

void BM_Uniform(benchmark::State& state) {
    RandomStream stream = RandomStream::Seeded(1);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kBatch; ++i) sum += stream.Uniform();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Uniform);

BENCHMARK(BM_PlainTransform)->Arg(500)->Arg(100)->Arg(10);  // p in thousandths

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
            {"ExpGeom / bare kernel, p = 0.5",
             {"BM_Variates<ExpGeom>/500", "BM_PlainTransform/500"}},
            {"ExpGeom / bare kernel, p = 0.1",
             {"BM_Variates<ExpGeom>/100", "BM_PlainTransform/100"}},
            {"ExpGeom / bare kernel, p = 0.01",
             {"BM_Variates<ExpGeom>/10", "BM_PlainTransform/10"}},
            {"BernullyGeom / ExpGeom, p = 0.5",
             {"BM_Variates<BernullyGeom>/500", "BM_Variates<ExpGeom>/500"}},
            {"BernullyGeom / ExpGeom, p = 0.01",
             {"BM_Variates<BernullyGeom>/10", "BM_Variates<ExpGeom>/10"}},
            {"test of 500 classes / test of 20 classes", {"BM_Test/500", "BM_Test/20"}},
        });
}
