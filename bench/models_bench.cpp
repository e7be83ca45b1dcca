// Variates per second of the true models drawn by inversion of their class tables, beside the
// geometric law's transform kernel (the fast engine's best), on both sources: argument 0 the
// classic source, 1 the long-period one. Each iteration draws 1024 variates.
#include <benchmark/benchmark.h>

#include <vector>

#include "numerics/engine/kernels.h"
#include "numerics/models/true_model.h"

namespace {

constexpr int kVariates = 1024;

void BM_TransformKernel(benchmark::State& state) {
    const sivrak::kernels::KernelSet& kernels = sivrak::kernels::KernelSet::Best();
    const double logQ = ExpGeom(0.3).LogQ();
    std::vector<int> out(kVariates);
    std::uint32_t s = RandomStream::Seeded(1).State();
    PhiloxPlace at{1, 0, 0};
    for (auto _ : state) {
        if (state.range(0) == 0) {
            s = kernels.DrawTransform(s, logQ, out.data(), kVariates);
        } else {
            at.draw = kernels.DrawPhiloxTransform(at, logQ, out.data(), kVariates);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVariates);
    state.SetLabel(kernels.Name());
}
BENCHMARK(BM_TransformKernel)->Arg(0)->Arg(1);

// The model of each kind the benchmark draws.
const TabledModel& ModelOfKind(int kind) {
    static const NegBinModel negbin(2, 0.4);
    static const PoissonModel poisson(1.5);
    static const ZiGeomModel zigeom(0.2, 0.3);
    static const MixGeomModel mixgeom(0.5, 0.2, 0.6);
    static const PmfModel pmf("five", {0.3, 0.3, 0.2, 0.1, 0.1});
    static const TabledModel* const kinds[] = {&negbin, &poisson, &zigeom, &mixgeom, &pmf};
    return *kinds[kind];
}

template <class Words>
void DrawTable(benchmark::State& state, const TabledModel& model, Words& words) {
    std::vector<int> out(kVariates);
    for (auto _ : state) {
        model.Fill(out, words);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Table(benchmark::State& state) {
    const TabledModel& model = ModelOfKind(static_cast<int>(state.range(0)));
    if (state.range(1) == 0) {
        RandomStream words = RandomStream::Seeded(1);
        DrawTable(state, model, words);
    } else {
        PhiloxSubstream words(1, 0);
        DrawTable(state, model, words);
    }
    state.SetItemsProcessed(state.iterations() * kVariates);
    state.SetLabel(model.Text());
}
BENCHMARK(BM_Table)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});

// The long-period source as the fast engine's workers draw a table: the words by the kernels'
// blocks, then the table's search.
void BM_TableOnKernelWords(benchmark::State& state) {
    const TabledModel& model = ModelOfKind(static_cast<int>(state.range(0)));
    const sivrak::kernels::KernelSet& kernels = sivrak::kernels::KernelSet::Best();
    std::vector<std::uint32_t> words(2 * kVariates);
    std::vector<int> out(kVariates);
    std::uint64_t block = 0;
    for (auto _ : state) {
        kernels.PhiloxWords(1, 0, block, kVariates / 2, words.data());
        block += kVariates / 2;
        model.Table().DrawFromWords(words.data(), out.data(), kVariates);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVariates);
    state.SetLabel(model.Text());
}
BENCHMARK(BM_TableOnKernelWords)->DenseRange(0, 4);

}  // namespace

BENCHMARK_MAIN();
