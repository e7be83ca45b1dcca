// Power sweeps on the document: run for sivrak-cli's steps and for the window's command.
#include <variant>

#include "document/parameter_dialogs.h"
#include "document/sivrak_doc.h"
#include "numerics/models/geom_method.h"
#include "platform/cursor.h"
#include "platform/progress.h"
#include "res/resource.h"

std::optional<SweepSource> SweepSourceOf(const StudyStream& start, int part, int parts) {
    const auto* philox = std::get_if<PhiloxStream>(&start);
    if (!philox) return std::nullopt;
    return SweepSource{philox->Seed(), philox->Substream(), part, parts, part};
}

std::string SweepRowModel(const SweepTable& table, const SweepRow& row) {
    const auto at = static_cast<std::size_t>(row.model);
    if (at < table.models.size()) return table.models[at];
    return std::string(GeometricModel::kName) + "(" + ModelNumber(row.p) + ")";
}

bool IsGeometricText(const std::string& model) {
    return model.starts_with(std::string(GeometricModel::kName) + "(");
}

void CSivrakDoc::RunSweep(PowerSweep sweep, UntestableRule rule, bool asymptoticCurves) {
    if (!m_model) return;
    sweep.model = m_model.get();
    sweep.stream = Stream();
    sweep.progress = ReportProgress;
    sweep.rule = rule;
    std::string warning = WarnOfStreamPeriod(m_source, SweepUniforms(sweep));
    std::optional<SweepOutcome> outcome;
    {
        CWaitCursorScope wait;
        outcome = RunPowerSweep(sweep, m_engine);
    }
    if (!outcome) throw CExperimentCancelled();
    SweepTable table{MethodName(*m_model),
                     std::move(outcome->rows),
                     rule,
                     sweep.settings,
                     SweepSourceOf(sweep.stream, sweep.part, sweep.parts),
                     std::nullopt,
                     std::nullopt,
                     sweep.repeats,
                     std::nullopt,
                     std::move(warning),
                     asymptoticCurves,
                     {},
                     StatisticsOr(sweep.statistics, sweep.settings)};
    for (const TrueModel& model : sweep.models) table.models.push_back(ModelText(model));
    SetStream(outcome->stream);
    m_sweep = std::move(table);
    UpdateAllViews(nullptr, 0, nullptr);
}

void CSivrakDoc::OnModelSweep() {
    if (!m_model) return;
    const SweepChoice& last = m_sweepChoice;
    CSweepDlg dlg;
    dlg.m_truePs = last.truePs.empty() ? std::vector<double>{m_model->m_p} : last.truePs;
    dlg.m_hypotheses = last.hypotheses;
    dlg.m_sampleSizes = last.sampleSizes;
    dlg.m_alphas = last.alphas;
    dlg.m_repeats = last.repeats;
    dlg.m_rule = static_cast<int>(last.rule);
    if (dlg.DoModal() != IDOK) return;

    // -0 reads as 0: the table would print it "-0".
    for (double& v : dlg.m_hypotheses) v += 0.0;
    for (double& v : dlg.m_alphas) v += 0.0;
    SweepChoice chosen;
    // The model's p alone is no list of its own: the sweep is then that of the model, as
    // sivrak-cli's sweep step runs it, and the next dialog offers the model's p of that time.
    if (dlg.m_truePs != std::vector<double>{m_model->m_p}) chosen.truePs = dlg.m_truePs;
    chosen.hypotheses = dlg.m_hypotheses;
    chosen.sampleSizes = dlg.m_sampleSizes;
    chosen.alphas = dlg.m_alphas;
    chosen.repeats = dlg.m_repeats;
    chosen.rule = dlg.m_rule >= 0 && dlg.m_rule <= static_cast<int>(UntestableRule::kExclude)
                      ? static_cast<UntestableRule>(dlg.m_rule)
                      : kSweepUntestableRule;
    // Kept even when the run is stopped: the user may well want to run it again.
    m_sweepChoice = chosen;

    PowerSweep sweep;
    sweep.truePs = chosen.truePs;
    sweep.hypotheses = chosen.hypotheses;
    sweep.sampleSizes = chosen.sampleSizes;
    sweep.alphas = chosen.alphas;
    sweep.repeats = chosen.repeats;
    RunSweep(std::move(sweep), chosen.rule);
}

void CSivrakDoc::OnUpdateModelSweep(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_model != nullptr);
}
