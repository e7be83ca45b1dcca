// Power sweeps on the document: run for sivrak-cli's steps and for the window's command.
#include <variant>

#include "document/sivrak_doc.h"
#include "platform/cursor.h"
#include "platform/progress.h"

std::optional<SweepSource> SweepSourceOf(const StudyStream& start, int part, int parts) {
    const auto* philox = std::get_if<PhiloxStream>(&start);
    if (!philox) return std::nullopt;
    return SweepSource{philox->Seed(), philox->Substream(), part, parts};
}

const char* MethodName(const GeomDistribution& model) {
    return dynamic_cast<const ExpGeom*>(&model) ? "exponential" : "bernully";
}

bool CSivrakDoc::RunSweep(PowerSweep sweep, UntestableRule rule) {
    if (!m_model) return false;
    sweep.model = m_model.get();
    sweep.stream = Stream();
    sweep.progress = ReportProgress;
    WarnOfStreamPeriod(m_source, SweepUniforms(sweep));
    std::optional<SweepOutcome> outcome;
    {
        CWaitCursorScope wait;
        outcome = RunPowerSweep(sweep, m_engine);
    }
    if (!outcome) return false;
    SweepTable table{MethodName(*m_model),
                     std::move(outcome->rows),
                     rule,
                     sweep.minExpected,
                     SweepSourceOf(sweep.stream, sweep.part, sweep.parts),
                     std::nullopt,
                     std::nullopt};
    SetStream(outcome->stream);
    m_sweep = std::move(table);
    UpdateAllViews(nullptr, 0, nullptr);
    return true;
}
