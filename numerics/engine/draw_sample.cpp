// One sample drawn on its own (the bar chart's), by the fast kernels or by the model's own
// generation.
#include <algorithm>

#include "numerics/engine/engine.h"
#include "numerics/engine/kernels.h"
#include "numerics/engine/vector_draw.h"

using namespace sivrak::engine;
using sivrak::kernels::KernelSet;

namespace {

using Progress = std::function<bool(long long, long long)>;

// The sample's values a million at a time, so that a very large sample can be followed and
// stopped: fill(out, count) draws the next count of them. False when `progress` said stop.
template <class Fill>
bool FillInPieces(Sample& sample, const Progress& progress, Fill fill) {
    const int n = static_cast<int>(sample.m_values.size());
    constexpr int kReportEvery = 1 << 20;
    for (int i = 0; i < n; i += kReportEvery) {
        const int count = std::min(kReportEvery, n - i);
        fill(sample.m_values.data() + i, count);
        if (progress && !progress(i + count, n)) return false;
    }
    sample.m_frequencies.clear();
    sample.m_classes = 0;
    return true;
}

// The plain loop: the classic stream runs on; on the long-period source the sample takes the
// next substream whole.
StudyStream DrawByModel(const TrueModel& model, const StudyStream& stream, Sample& sample) {
    return std::visit(Overloaded{[&](const PhiloxStream& start) -> StudyStream {
                                     PhiloxSubstream substream(start.Key(), start.Substream());
                                     GenerateSample(model, sample, substream);
                                     return start.Ahead(1);
                                 },
                                 [&](RandomStream classic) -> StudyStream {
                                     GenerateSample(model, sample, classic);
                                     return classic;
                                 }},
                      stream);
}

// The kernels of `draw` on the long-period source, from the substream's start.
std::optional<StudyStream> DrawByKernels(const KernelSet& kernels, const VectorDraw& draw,
                                         const PhiloxStream& start, Sample& sample,
                                         const Progress& progress) {
    PhiloxPlace at{start.Key(), start.Substream(), 0};
    const bool drawn =
        std::visit(Overloaded{[&](const TransformDraw& d) {
                                  return FillInPieces(sample, progress, [&](int* out, int count) {
                                      at.draw = kernels.DrawPhiloxTransform(at, d.logQ, out, count);
                                  });
                              },
                              [&](const TrialDraw& d) {
                                  const std::uint32_t threshold = PhiloxFailureThreshold(d.p);
                                  return FillInPieces(sample, progress, [&](int* out, int count) {
                                      at.draw = kernels.DrawPhiloxTrials(at, threshold, out, count);
                                  });
                              },
                              [&](const TableDraw& d) {
                                  return FillInPieces(sample, progress, [&](int* out, int count) {
                                      at.draw = kernels.DrawPhiloxTable(at, *d.table, out, count);
                                  });
                              }},
                   draw);
    if (!drawn) return std::nullopt;
    return start.Ahead(1);
}

// The kernels of `draw` on the classic stream, from its state.
std::optional<StudyStream> DrawByKernels(const KernelSet& kernels, const VectorDraw& draw,
                                         const RandomStream& start, Sample& sample,
                                         const Progress& progress) {
    std::uint32_t state = start.State();
    const bool drawn =
        std::visit(Overloaded{[&](const TransformDraw& d) {
                                  return FillInPieces(sample, progress, [&](int* out, int count) {
                                      state = kernels.DrawTransform(state, d.logQ, out, count);
                                  });
                              },
                              [&](const TrialDraw& d) {
                                  const std::uint32_t threshold = FailureThreshold(d.p);
                                  return FillInPieces(sample, progress, [&](int* out, int count) {
                                      state = kernels.DrawTrials(state, threshold, out, count);
                                  });
                              },
                              [&](const TableDraw& d) {
                                  return FillInPieces(sample, progress, [&](int* out, int count) {
                                      state = kernels.DrawTable(state, *d.table, out, count);
                                  });
                              }},
                   draw);
    if (!drawn) return std::nullopt;
    return RandomStream(state);
}

}  // namespace

std::optional<StudyStream> DrawSample(const TrueModel& model, const StudyStream& stream,
                                      Sample& sample, const EngineOptions& options,
                                      const Progress& progress) {
    const std::optional<VectorDraw> draw = VectorDrawOf(model);
    if (options.engine == ExperimentEngine::kReference || !draw) {
        return DrawByModel(model, stream, sample);
    }
    const KernelSet& kernels = options.kernels ? *options.kernels : KernelSet::Best();
    // One DrawByKernels for each source: a source without one does not compile.
    return std::visit(
        [&](const auto& start) { return DrawByKernels(kernels, *draw, start, sample, progress); },
        stream);
}
