// What a geometric sample's frequency table costs drawn as a table (a binomial a level) and
// value by value (a transform variate each), and the binomial draw's two ways on either side of
// their switch, on the long-period source's words, as the data's Monte Carlo p-value draws.
// The switch's constants, kBinomialModeSearch and the level's cost in variates behind
// GeometricTableDraw's r*, are read off these figures.
#include <benchmark/benchmark.h>

#include <vector>

#include "numerics/models/binomial.h"
#include "numerics/models/geometric_table.h"
#include "numerics/random/philox.h"

namespace {

// Binomial(n, 0.25) variates, n = range(0): n / 4 is the law's mean, on either side of the
// switch from the search from 0 to the mode's.
void BM_Binomial(benchmark::State& state) {
    const BinomialLaw law(0.25);
    const int n = static_cast<int>(state.range(0));
    PhiloxSubstream words(1, 0);
    for (auto _ : state) benchmark::DoNotOptimize(law.Draw(n, words));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Binomial)->Arg(4)->Arg(40)->Arg(120)->Arg(160)->Arg(200)->Arg(240)->Arg(320)->Arg(10000);

// One transform variate, the unit of the values left to be drawn one by one.
void BM_TransformVariate(benchmark::State& state) {
    const ExpGeom variate(0.25);
    PhiloxSubstream words(1, 0);
    for (auto _ : state) benchmark::DoNotOptimize(variate.Draw(words));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransformVariate);

// A table of n = range(0) values of p = range(1) / 10000, each its own substream.
void BM_GeometricTable(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const GeometricTableDraw draw(static_cast<double>(state.range(1)) / 10000.0);
    std::vector<int> counts;
    std::uint64_t substream = 0;
    for (auto _ : state) {
        PhiloxSubstream words(1, substream++);
        draw.Draw(n, words, counts);
        benchmark::DoNotOptimize(counts.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// The same values one by one, tabulated as the step drew them before.
void BM_ValuesTabulated(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const ExpGeom variate(static_cast<double>(state.range(1)) / 10000.0);
    std::vector<int> counts;
    std::uint64_t substream = 0;
    for (auto _ : state) {
        PhiloxSubstream words(1, substream++);
        counts.clear();
        for (int i = 0; i < n; ++i) {
            const std::size_t v = static_cast<std::size_t>(variate.Draw(words));
            if (v >= counts.size()) counts.resize(v + 1, 0);
            ++counts[v];
        }
        benchmark::DoNotOptimize(counts.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void TableArguments(benchmark::internal::Benchmark* b) {
    for (const int p : {2500, 100, 1}) b->Args({10000, p});
    b->Args({100, 2500});
}
BENCHMARK(BM_GeometricTable)->Apply(TableArguments);
BENCHMARK(BM_ValuesTabulated)->Apply(TableArguments);

}  // namespace

BENCHMARK_MAIN();
