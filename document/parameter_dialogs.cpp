#include "document/parameter_dialogs.h"

#include "numerics/gof/chisquare.h"
#include "numerics/models/variates.h"
#include "res/resource.h"

CModelDlg::CModelDlg(void* parent)
    : CDialog(*FindDialogTemplate(IDD_MODELDLG), parent),
      m_method(0),
      m_p(0.5),
      m_sampleSize(100) {}

CModelDlg::~CModelDlg() = default;

void CModelDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_BERNULLY, m_method);
    DDX_Text(pDX, IDC_PARAMETER, m_p);
    // Below kMinModelP the variates stop being practical to draw and tabulate (variates.h).
    DDV_MinMaxDouble(pDX, m_p, kMinModelP, kMaxModelP);
    DDX_Text(pDX, IDC_SAMPLE_SIZE, m_sampleSize);
    DDV_MinMaxInt(pDX, m_sampleSize, 1, kMaxSampleSize);
}

CLevelAndCountDlg::CLevelAndCountDlg(int templateId, double level, int count, int maxCount)
    : CDialog(*FindDialogTemplate(templateId)),
      m_level(level),
      m_count(count),
      m_maxCount(maxCount) {}

CLevelAndCountDlg::~CLevelAndCountDlg() = default;

// The lower bound 1 and the upper bounds keep the experiments away from counts they cannot run.
void CLevelAndCountDlg::DoDataExchange(CDataExchange* pDX) {
    ExchangeLevel(pDX);
    ExchangeCount(pDX);
}

void CLevelAndCountDlg::ExchangeLevel(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_PARAMETER, m_level);
    DDV_MinMaxDouble(pDX, m_level, kMinProbability, kMaxProbability);
}

void CLevelAndCountDlg::ExchangeCount(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, m_maxCount);
}

namespace {

void EnableByHypothesis(DialogControls& controls) {
    controls.SetEnabled(IDC_PARAMETER, controls.ComboIndex(IDC_PLEVELS_HYPOTHESIS) <= 0);
}

}  // namespace

CPLevelsDlg::CPLevelsDlg(void*) : CLevelAndCountDlg(IDD_PLEVELSDLG, 0.5, 100, kMaxRepeats) {}

void CPLevelsDlg::OnSelChange(int id, DialogControls& controls) {
    if (id == IDC_PLEVELS_HYPOTHESIS) EnableByHypothesis(controls);
}

// The fields in their order, p0 only where it is given; an estimated hypothesis keeps the p0 it
// was offered.
void CPLevelsDlg::DoDataExchange(CDataExchange* pDX) {
    const bool reading = pDX->m_bSaveAndValidate;
    const int chosen = pDX->Controls().ComboIndex(IDC_PLEVELS_HYPOTHESIS);
    if (!reading || chosen <= static_cast<int>(Hypothesis::kP0Given)) ExchangeLevel(pDX);
    ExchangeCount(pDX);
    DDX_CBIndex(pDX, IDC_PLEVELS_HYPOTHESIS, m_hypothesis);
    if (!reading) {
        EnableByHypothesis(pDX->Controls());
    } else if (m_hypothesis < 0 || m_hypothesis > static_cast<int>(Hypothesis::kGrouped)) {
        pDX->Fail("Please choose a hypothesis.");
    }
}

CPowerDlg::CPowerDlg(void*) : CLevelAndCountDlg(IDD_POWERDLG, kDefaultLevel, 100, kMaxSampleSize) {}

CDataTestDlg::CDataTestDlg(void* parent)
    : CDialog(*FindDialogTemplate(IDD_DATATESTDLG), parent),
      m_hypothesis(0),
      m_p0(0.5),
      m_monteCarlo(0) {}

CDataTestDlg::~CDataTestDlg() = default;

void CDataTestDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_DATA_P0_GIVEN, m_hypothesis);
    // An estimate leaves p0 unused: whatever its field holds then is no mistake.
    if (!pDX->m_bSaveAndValidate || m_hypothesis == 0) {
        DDX_Text(pDX, IDC_PARAMETER, m_p0);
        DDV_MinMaxDouble(pDX, m_p0, kMinModelP, kMaxTestedP0);
    }
    DDX_Text(pDX, IDC_MONTE_CARLO, m_monteCarlo);
    DDV_MinMaxInt(pDX, m_monteCarlo, 0, kMaxRepeats);
}
