// One sample drawn on its own (the bar chart's), by the fast kernels or by the plain loop.
#include <algorithm>

#include "numerics/engine/engine.h"
#include "numerics/engine/kernels.h"
#include "numerics/models/variates.h"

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

}  // namespace

std::optional<StudyStream> DrawSample(const GeomDistribution& model, const StudyStream& stream,
                                      Sample& sample, const EngineOptions& options,
                                      const Progress& progress) {
    const auto* exp = dynamic_cast<const ExpGeom*>(&model);
    if (options.engine == ExperimentEngine::kReference ||
        (!exp && !dynamic_cast<const BernullyGeom*>(&model))) {
        return std::visit(Overloaded{[&](const PhiloxStream& start) -> StudyStream {
                                         PhiloxSubstream substream(start.Key(), start.Substream());
                                         sample.Generate(&model, substream);
                                         return start.Ahead(1);
                                     },
                                     [&](RandomStream classic) -> StudyStream {
                                         sample.Generate(&model, classic);
                                         return classic;
                                     }},
                          stream);
    }
    const KernelSet& kernels = options.kernels ? *options.kernels : KernelSet::Best();
    // Each generator goes on from its place: a draw of the substream, a state of the classic
    // stream.
    return std::visit(
        Overloaded{[&](const PhiloxStream& start) -> std::optional<StudyStream> {
                       PhiloxPlace at{start.Key(), start.Substream(), 0};
                       const std::uint32_t threshold = exp ? 0 : PhiloxFailureThreshold(model.m_p);
                       if (!FillInPieces(sample, progress, [&](int* out, int count) {
                               at.draw =
                                   exp ? kernels.DrawPhiloxTransform(at, exp->LogQ(), out, count)
                                       : kernels.DrawPhiloxTrials(at, threshold, out, count);
                           })) {
                           return std::nullopt;
                       }
                       return start.Ahead(1);
                   },
                   [&](const RandomStream& start) -> std::optional<StudyStream> {
                       std::uint32_t state = start.State();
                       const std::uint32_t threshold = exp ? 0 : FailureThreshold(model.m_p);
                       if (!FillInPieces(sample, progress, [&](int* out, int count) {
                               state = exp ? kernels.DrawTransform(state, exp->LogQ(), out, count)
                                           : kernels.DrawTrials(state, threshold, out, count);
                           })) {
                           return std::nullopt;
                       }
                       return RandomStream(state);
                   }},
        stream);
}
