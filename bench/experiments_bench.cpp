// The repeated experiments end to end, in variates per second: every repetition draws a
// sample, tabulates it, builds, groups and scores a test. The bare drawing of the same
// variates is the yardstick, so the ratios show what tabulating and testing add.
#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "document/sivrak_doc.h"
#include "platform/dialog.h"
#include "res/resource.h"

namespace {

// Presses OK on the power dialog with the level 0.05 and samples of 100.
class PowerDialog : public DialogRunner {
  public:
    int Run(CDialog& dialog) override {
        dialog.UpdateData(false);
        dialog.Controls().SetText(IDC_PARAMETER, "0.05");
        dialog.Controls().SetText(IDC_COUNT, "100");
        return dialog.UpdateData(true) ? IDOK : IDCANCEL;
    }
};

enum Method { kBernully, kExponential };

std::unique_ptr<GeomDistribution> Model(Method method, double p) {
    if (method == kExponential) return std::make_unique<ExpGeom>(p);
    return std::make_unique<BernullyGeom>(p);
}

// A document with a model, a hypothesis and repetitions, as "PLevels" leaves it.
void Prepare(CSivrakDoc& doc, Method method, double p, double p0, int n, int repeats) {
    SeedRandom(1);
    doc.m_model = Model(method, p);
    doc.m_sampleSize = n;
    doc.m_sample = std::make_unique<Sample>(n);
    doc.m_hypothesis = std::make_unique<ExpGeom>(p0);
    doc.m_repeats = repeats;
}

// p = p0 = 0.5, n = 100, 10,000 repetitions.
void BM_PLevels(benchmark::State& state) {
    const auto method = static_cast<Method>(state.range(0));
    CSivrakDoc doc;
    Prepare(doc, method, 0.5, 0.5, 100, 10000);
    for (auto _ : state) doc.ComputePLevels();
    state.SetItemsProcessed(state.iterations() * 100 * 10000);
}
BENCHMARK(BM_PLevels)->Arg(kExponential)->Arg(kBernully)->Unit(benchmark::kMillisecond);

// n = 100, 1,000 repetitions at each of the 21 hypotheses.
void BM_Power(benchmark::State& state) {
    const auto method = static_cast<Method>(state.range(0));
    const double p = state.range(1) / 100.0;
    CSivrakDoc doc;
    Prepare(doc, method, p, p, 100, 1000);
    doc.ComputePLevels();  // "Power from p" is enabled by p-levels
    PowerDialog dialog;
    DialogRunner* previous = SetDialogRunner(&dialog);
    for (auto _ : state) doc.OnModelPowerFromP();
    SetDialogRunner(previous);
    state.SetItemsProcessed(state.iterations() * 21 * 100 * 1000);
}
BENCHMARK(BM_Power)
    ->Args({kExponential, 50})
    ->Args({kBernully, 50})
    ->Args({kExponential, 10})
    ->Args({kBernully, 10})
    ->Unit(benchmark::kMillisecond);

// The same variates drawn into one sample, without tabulating or testing.
void BM_Draw(benchmark::State& state) {
    const auto method = static_cast<Method>(state.range(0));
    auto model = Model(method, state.range(1) / 100.0);
    Sample sample(100);
    SeedRandom(1);
    for (auto _ : state) {
        sample.Generate(model.get());
        benchmark::DoNotOptimize(sample.m_values.data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Draw)
    ->Args({kExponential, 50})
    ->Args({kBernully, 50})
    ->Args({kExponential, 10})
    ->Args({kBernully, 10});

}  // namespace

int main(int argc, char** argv) {
    return RunWithRatios(
        argc, argv,
        {
            {"p-levels / drawing, exponential, p = 0.5", {"BM_PLevels/1", "BM_Draw/1/50"}},
            {"p-levels / drawing, bernully, p = 0.5", {"BM_PLevels/0", "BM_Draw/0/50"}},
            {"power / drawing, exponential, p = 0.5", {"BM_Power/1/50", "BM_Draw/1/50"}},
            {"power / drawing, bernully, p = 0.5", {"BM_Power/0/50", "BM_Draw/0/50"}},
            {"power / drawing, exponential, p = 0.1", {"BM_Power/1/10", "BM_Draw/1/10"}},
            {"power / drawing, bernully, p = 0.1", {"BM_Power/0/10", "BM_Draw/0/10"}},
            {"power bernully / exponential, p = 0.5", {"BM_Power/0/50", "BM_Power/1/50"}},
        });
}
