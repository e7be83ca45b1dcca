// File > Test Data...: the document's half of it, once the window has asked for the file.
#include <variant>

#include "document/parameter_dialogs.h"
#include "document/sivrak_doc.h"
#include "document/stream_period.h"
#include "numerics/models/geometric_table.h"
#include "numerics/studies/data_bootstrap.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "platform/quoted.h"

// Adds simulated p-values to the test when samples are asked for, then shows it. `test` must have
// at least one row, since the first is read unconditionally.
void CSivrakDoc::ShowDataTestSimulated(DataTest test, int samples, bool fixedGroups) {
    const DataTestRow& first = test.rows.front();
    // Without an asymptotic p-value in the first row the simulation is skipped, and the test is
    // shown with the Monte Carlo fields it came with.
    if (samples > 0 && first.pAsymptotic) {
        std::vector<Statistic> statistics;
        std::vector<double> observed;
        for (const DataTestRow& row : test.rows) {
            statistics.push_back(row.statistic);
            observed.push_back(row.value);
        }
        const int n = test.table.total;
        // A table drawn whole takes the words of its binomials; the bootstrap's and the fixed
        // groups' samples are drawn by the transform, one uniform a variate.
        const bool tables = test.settings.hypothesis == Hypothesis::kP0Given && !fixedGroups;
        // The count is a double from the first factor on, so a large product cannot overflow int.
        // With fixed groups, 1000 samples of n = 200 count as 200000 words.
        WarnOfStreamPeriod(m_source,
                           static_cast<double>(samples) *
                               (tables ? GeometricTableDraw(test.p0).ExpectedWords(n) : n));
        std::optional<MonteCarloOutcome> outcome;
        // The estimated hypothesis is asked about first, so fixedGroups chooses the simulation
        // only when p0 is given.
        if (test.settings.hypothesis != Hypothesis::kP0Given) {
            outcome = SimulateBootstrapPValues(n, test.ModelP(), test.settings, statistics,
                                               observed, samples, Stream(), m_engine.pool,
                                               m_engine.workers, ReportProgress);
        } else if (fixedGroups) {
            outcome = SimulateFixedGroupPValues(DataGroups(test.table, test.p0, test.settings),
                                                test.p0, statistics, observed, samples, Stream(),
                                                m_engine.pool, m_engine.workers, ReportProgress);
        } else {
            outcome =
                SimulateDataPValues(n, test.p0, test.settings, statistics, observed, samples,
                                    Stream(), m_engine.pool, m_engine.workers, ReportProgress);
        }
        // An empty outcome means the run was cancelled. Throwing here comes before the results and
        // the stream are stored, so the document's stream stays where it was.
        if (!outcome) throw CExperimentCancelled();
        test.monteCarloSamples = samples;
        test.fixedGroups = fixedGroups;
        test.monteCarlo = outcome->values;
        SetStream(outcome->stream);
    }
    ShowDataTest(std::move(test));
}

// Returns true only once the test has been shown; a dismissed dialog, a refused file and a
// cancelled simulation all give false. The file is read after the dialog is accepted, so a refusal
// appears only then.
bool CSivrakDoc::TestDataFile(const std::string& path) {
    CDataTestDlg dlg;
    // The dialog starts from the last data test if there is one, otherwise from the model
    // hypothesis. A p outside kMinModelP to kMaxTestedP0 is not offered, and the dialog keeps its
    // own p0.
    if (m_dataTest) {
        dlg.m_p0 = m_dataTest->p0;
        dlg.m_hypothesis = static_cast<int>(m_dataTest->settings.hypothesis);
        dlg.m_monteCarlo = m_dataTest->monteCarloSamples;
    } else if (m_hypothesis && m_hypothesis->m_p >= kMinModelP &&
               m_hypothesis->m_p <= kMaxTestedP0) {
        dlg.m_p0 = m_hypothesis->m_p;
    }
    if (dlg.DoModal() != IDOK) return false;
    auto read = ReadDataFile(path);
    if (const auto* error = std::get_if<std::string>(&read)) {
        AfxMessageBox(*error);
        return false;
    }
    TestSettings settings;
    // The dialog holds the hypothesis as the enumerator's number, cast both ways, so its numbering
    // has to match the enum.
    settings.hypothesis = static_cast<::Hypothesis>(dlg.m_hypothesis);
    try {
        ShowDataTestSimulated(MakeDataTest(Escaped(path), std::get<DataTable>(std::move(read)),
                                           dlg.m_p0, settings, {}),
                              dlg.m_monteCarlo);
    } catch (const CExperimentCancelled&) {
        return false;
    }
    return true;
}
