// Power sweeps on the document: run for sivrak-cli's steps and for the window's command.
#include <variant>

#include "document/sivrak_doc.h"
#include "document/sweep_dialog.h"
#include "numerics/models/geom_method.h"
#include "platform/cursor.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "res/resource.h"

std::optional<SweepSource> SweepSourceOf(const StudyStream& start, int part, int parts) {
    const auto* philox = std::get_if<PhiloxStream>(&start);
    if (!philox) return std::nullopt;
    return SweepSource{philox->Seed(), philox->Substream(), part, parts, part};
}

const CorrectedRow* CorrectedRowOf(const SweepTable& table, const SweepRow& row) {
    if (table.corrected.empty()) return nullptr;
    return &table.corrected[static_cast<std::size_t>(&row - table.rows.data())];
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
                     StatisticsOr(sweep.statistics, sweep.settings),
                     std::move(outcome->corrected)};
    for (const TrueModel& model : sweep.models) table.models.push_back(ModelText(model));
    SetStream(outcome->stream);
    ShowSweep(std::move(table));
}

namespace {

// The dialog holding `last`, the true p following `modelP` unless a list of them was typed.
void FillSweepDialog(CSweepDlg& dlg, const SweepChoice& last, double modelP) {
    dlg.m_modelKind = last.modelKind;
    dlg.m_truePs = last.truePs.empty() ? std::vector<double>{modelP} : last.truePs;
    dlg.m_modelValues = last.modelValues;
    dlg.m_hypotheses = last.hypotheses;
    dlg.m_hypothesisKinds = last.hypothesisKinds;
    dlg.m_sampleSizes = last.sampleSizes;
    dlg.m_alphas = last.alphas;
    dlg.m_repeats = last.repeats;
    dlg.m_sizeCorrect = last.sizeCorrect;
    dlg.m_named = last.namedStatistics;
    dlg.m_otherLambdas = last.otherLambdas;
    dlg.m_asymptoticCurves = last.asymptoticCurves;
    dlg.m_exactTails = last.exactTails;
    dlg.m_rule = static_cast<int>(last.rule);
}

// What the dialog chose, to be offered again.
SweepChoice ChoiceOf(CSweepDlg& dlg, double modelP) {
    // -0 reads as 0: the table would print it "-0".
    for (double& v : dlg.m_hypotheses) v += 0.0;
    for (double& v : dlg.m_alphas) v += 0.0;
    SweepChoice chosen;
    chosen.modelKind = dlg.m_modelKind;
    // The model's p alone is no list of its own: the sweep is then that of the model, as
    // sivrak-cli's sweep step runs it, and the next dialog offers the model's p of that time.
    if (dlg.m_truePs != std::vector<double>{modelP}) chosen.truePs = dlg.m_truePs;
    chosen.modelValues = dlg.m_modelValues;
    chosen.hypotheses = dlg.m_hypotheses;
    chosen.hypothesisKinds = dlg.m_hypothesisKinds;
    chosen.sampleSizes = dlg.m_sampleSizes;
    chosen.alphas = dlg.m_alphas;
    chosen.repeats = dlg.m_repeats;
    chosen.sizeCorrect = dlg.m_sizeCorrect;
    chosen.namedStatistics = dlg.m_named;
    chosen.otherLambdas = dlg.m_otherLambdas;
    chosen.asymptoticCurves = dlg.m_asymptoticCurves;
    chosen.exactTails = dlg.m_exactTails;
    chosen.rule = dlg.m_rule >= 0 && dlg.m_rule <= static_cast<int>(UntestableRule::kExclude)
                      ? static_cast<UntestableRule>(dlg.m_rule)
                      : kSweepUntestableRule;
    return chosen;
}

}  // namespace

void CSivrakDoc::OnModelSweep() {
    if (!m_model) return;
    CSweepDlg dlg;
    FillSweepDialog(dlg, m_sweepChoice, m_model->m_p);
    dlg.m_source = m_source;
    if (dlg.DoModal() != IDOK) return;
    const SweepChoice chosen = ChoiceOf(dlg, m_model->m_p);
    // Kept even when the run is stopped: the user may well want to run it again.
    m_sweepChoice = chosen;

    // The sweep sivrak-cli's words give for the same choices: sweep-p (or sweep) for the
    // geometric law, sweep-models for any other kind, ml and grouped among P0S, --statistic,
    // --exact-tails, --asymptotic-curves and --size-correct.
    PowerSweep sweep;
    if (static_cast<ModelKind>(chosen.modelKind) == ModelKind::kGeometric) {
        sweep.truePs = chosen.truePs;
    } else {
        sweep.models = std::move(dlg.m_models);
    }
    sweep.hypotheses = chosen.hypotheses;
    sweep.kinds = chosen.hypothesisKinds;
    sweep.sampleSizes = chosen.sampleSizes;
    sweep.alphas = chosen.alphas;
    sweep.repeats = chosen.repeats;
    sweep.sizeCorrect = chosen.sizeCorrect;
    sweep.statistics = dlg.m_statistics;
    sweep.settings.statistic = sweep.statistics.front();
    if (chosen.exactTails) sweep.settings.tails = ChiSquareTails::kExact;
    // The bootstraps of p estimated can take long: their cost, told before they start.
    sweep.model = m_model.get();
    if (std::string cost = BootstrapCost(sweep); !cost.empty()) {
        cost[0] = 'T';
        AfxMessageBox(cost + ". Cancel in the progress window stops it.", MB_ICONINFORMATION);
    }
    RunSweep(std::move(sweep), chosen.rule, chosen.asymptoticCurves);
}

void CSivrakDoc::OnUpdateModelSweep(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_model != nullptr);
}
