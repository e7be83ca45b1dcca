// File > Test Data...: the document's half of it, once the window has asked for the file.
#include <variant>

#include "document/parameter_dialogs.h"
#include "document/sivrak_doc.h"
#include "platform/message_box.h"
#include "platform/quoted.h"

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
