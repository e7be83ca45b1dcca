// Variates per second of the true models drawn by inversion of their class tables, beside the
// geometric law's transform kernel (the fast engine's best), on both sources: the last argument
// 0 the classic source, 1 the long-period one. Each iteration draws 1024 variates. The table
// kernels draw as the fast engine's workers and a sample alone do; the word-by-word draw is the
// reference loop's (the model's own generation). Ends with the ratios of the table kernels to
// the transform kernel on each source, measured in the same run (the best repetition of each).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/ratio_reporter.h"
#include "numerics/engine/kernels.h"
#include "numerics/models/true_model.h"

namespace {

constexpr int kVariates = 1024;
constexpr int kKinds = 5;
constexpr const char* kSources[] = {"classic", "philox"};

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
    static const TabledModel* const kinds[kKinds] = {&negbin, &poisson, &zigeom, &mixgeom, &pmf};
    return *kinds[kind];
}

// As the workers draw: the table kernels.
void BM_TableKernel(benchmark::State& state) {
    const TabledModel& model = ModelOfKind(static_cast<int>(state.range(0)));
    const sivrak::kernels::KernelSet& kernels = sivrak::kernels::KernelSet::Best();
    std::vector<int> out(kVariates);
    std::uint32_t s = RandomStream::Seeded(1).State();
    PhiloxPlace at{1, 0, 0};
    for (auto _ : state) {
        if (state.range(1) == 0) {
            s = kernels.DrawTable(s, model.Table(), out.data(), kVariates);
        } else {
            at.draw = kernels.DrawPhiloxTable(at, model.Table(), out.data(), kVariates);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVariates);
    state.SetLabel(model.Text());
}
BENCHMARK(BM_TableKernel)->ArgsProduct({benchmark::CreateDenseRange(0, kKinds - 1, 1), {0, 1}});

template <class Words>
void DrawTable(benchmark::State& state, const TabledModel& model, Words& words) {
    std::vector<int> out(kVariates);
    for (auto _ : state) {
        model.Fill(out, words);
        benchmark::DoNotOptimize(out.data());
    }
}

// As the reference loop draws: word by word.
void BM_TableWordByWord(benchmark::State& state) {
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
BENCHMARK(BM_TableWordByWord)->ArgsProduct({benchmark::CreateDenseRange(0, kKinds - 1, 1), {0, 1}});

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> ratios;
    for (int source = 0; source < 2; ++source) {
        const std::string transform = "BM_TransformKernel/" + std::to_string(source);
        for (int kind = 0; kind < kKinds; ++kind) {
            const std::string args = std::to_string(kind) + "/" + std::to_string(source);
            ratios.push_back({std::string(kSources[source]) + ": " + ModelOfKind(kind).Text(),
                              {"BM_TableKernel/" + args, transform}});
        }
        for (int kind = 0; kind < kKinds; ++kind) {
            const std::string args = std::to_string(kind) + "/" + std::to_string(source);
            ratios.push_back(
                {std::string(kSources[source]) + " word by word: " + ModelOfKind(kind).Text(),
                 {"BM_TableWordByWord/" + args, transform}});
        }
    }
    return RunWithRatios(argc, argv, ratios);
}
