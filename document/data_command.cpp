// File > Test Data...: the document's half of it, once the window has asked for the file.
#include <variant>

#include "document/parameter_dialogs.h"
#include "document/sivrak_doc.h"
#include "document/stream_period.h"
#include "numerics/models/geometric_table.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "platform/quoted.h"

void CSivrakDoc::ShowDataTestSimulated(DataTest test, int samples) {
    if (samples > 0 && !CannotAccept(test.rows.front().groups)) {
        std::vector<Statistic> statistics;
        std::vector<double> observed;
        for (const DataTestRow& row : test.rows) {
            statistics.push_back(row.statistic);
            observed.push_back(row.value);
        }
        WarnOfStreamPeriod(m_source,
                           static_cast<double>(samples) *
                               GeometricTableDraw(test.p0).ExpectedWords(test.table.total));
        const std::optional<MonteCarloOutcome> outcome =
            SimulateDataPValues(test.table.total, test.p0, test.settings, statistics, observed,
                                samples, Stream(), m_engine.pool, m_engine.workers, ReportProgress);
        if (!outcome) throw CExperimentCancelled();
        test.monteCarloSamples = samples;
        test.monteCarlo = outcome->values;
        SetStream(outcome->stream);
    }
    ShowDataTest(std::move(test));
}

bool CSivrakDoc::TestDataFile(const std::string& path) {
    CDataTestDlg dlg;
    if (m_dataTest) {
        dlg.m_p0 = m_dataTest->p0;
    } else if (m_hypothesis && m_hypothesis->m_p >= kMinModelP &&
               m_hypothesis->m_p <= 1.0 - kMinModelP) {
        dlg.m_p0 = m_hypothesis->m_p;
    }
    if (dlg.DoModal() != IDOK) return false;
    auto read = ReadDataFile(path);
    if (const auto* error = std::get_if<std::string>(&read)) {
        AfxMessageBox(*error);
        return false;
    }
    ShowDataTest(MakeDataTest(Escaped(path), std::get<DataTable>(std::move(read)), dlg.m_p0,
                              TestSettings{}, {}));
    return true;
}
