#include "document/parameter_dialogs.h"

#include "numerics/chisquare.h"
#include "numerics/variates.h"
#include "res/resource.h"

namespace {

// The real-number field 1002 in [0, 1], then the integer field 1003 in [1, maxCount]: the
// shape of both the p-level and the power dialog. The lower bound 1 and the upper bounds keep
// the experiments away from counts they cannot run.
void ExchangeLevelAndCount(CDataExchange* pDX, double& level, int& count, int maxCount) {
    DDX_Text(pDX, IDC_PARAMETER, level);
    DDV_MinMaxDouble(pDX, level, kMinProbability, kMaxProbability);
    DDX_Text(pDX, IDC_COUNT, count);
    DDV_MinMaxInt(pDX, count, 1, maxCount);
}

}  // namespace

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

CPLevelsDlg::CPLevelsDlg(void* parent)
    : CDialog(*FindDialogTemplate(IDD_PLEVELSDLG), parent), m_p0(0.5), m_count(100) {}

CPLevelsDlg::~CPLevelsDlg() = default;

void CPLevelsDlg::DoDataExchange(CDataExchange* pDX) {
    ExchangeLevelAndCount(pDX, m_p0, m_count, kMaxRepeats);
}

CPowerDlg::CPowerDlg(void* parent)
    : CDialog(*FindDialogTemplate(IDD_POWERDLG), parent),
      m_alpha(kDefaultLevel),
      m_sampleSize(100) {}

CPowerDlg::~CPowerDlg() = default;

void CPowerDlg::DoDataExchange(CDataExchange* pDX) {
    ExchangeLevelAndCount(pDX, m_alpha, m_sampleSize, kMaxSampleSize);
}

CSweepDlg::CSweepDlg(void* parent)
    : CDialog(*FindDialogTemplate(IDD_SWEEPDLG), parent), m_repeats(1000), m_rule(0) {}

CSweepDlg::~CSweepDlg() = default;

void CSweepDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_TextList(pDX, IDC_TRUE_PS, m_truePs);
    DDV_MinMaxDoubles(pDX, m_truePs, kMinModelP, kMaxModelP);
    DDX_TextList(pDX, IDC_HYPOTHESES, m_hypotheses);
    DDV_MinMaxDoubles(pDX, m_hypotheses, kMinProbability, kMaxProbability);
    DDX_TextList(pDX, IDC_SAMPLE_SIZES, m_sampleSizes);
    DDV_MinMaxInts(pDX, m_sampleSizes, 1, kMaxSampleSize);
    DDX_TextList(pDX, IDC_LEVELS, m_alphas);
    DDV_MinMaxDoubles(pDX, m_alphas, kMinProbability, kMaxProbability);
    DDX_Text(pDX, IDC_REPETITIONS, m_repeats);
    DDV_MinMaxInt(pDX, m_repeats, 1, kMaxRepeats);
    DDX_Radio(pDX, IDC_UNTESTABLE_REJECT, m_rule);
}
