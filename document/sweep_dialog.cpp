#include "document/sweep_dialog.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "document/parameter_dialogs.h"
#include "numerics/gof/chisquare.h"
#include "numerics/models/variates.h"
#include "platform/file_chooser.h"
#include "platform/text_scan.h"
#include "res/resource.h"

namespace {

// The lambdas of the named statistics, in the order of their check boxes (IDC_PEARSON on).
constexpr std::array<double, kNamedStatistics> kNamedLambdas{1.0, 0.0, -0.5, -1.0, -2.0, 2.0 / 3.0};

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

// The models of one kind given by their values: each model's values separated by commas, the
// models by semicolons.
std::vector<TrueModel> ModelsOfValues(CDataExchange* pDX, ModelKind kind, const std::string& text) {
    const ModelKindRow& row = ModelKindOf(kind);
    const std::string usage = std::string("Please enter the values (") + row.values +
                              ") of each model, separated by commas, and the models separated "
                              "by semicolons.";
    std::vector<TrueModel> models;
    std::vector<std::string> texts;
    for (const std::string& item : SplitAt(text, ';')) {
        std::vector<double> values;
        std::string word = std::string(row.name) + "(";
        for (const std::string& value : SplitAt(item, ',')) {
            double v = 0.0;
            if (!ScanFieldDouble(value.c_str(), v)) pDX->Fail(usage);
            word += (values.empty() ? "" : ",") + ModelNumber(v);
            values.push_back(v);
        }
        if (values.size() != row.count) pDX->Fail(usage);
        word += ")";
        try {
            models.push_back(ModelOfValues(kind, values, GeomMethod::kExponential));
        } catch (const std::invalid_argument& e) {
            pDX->Fail(word + ": " + e.what() + ".");
        }
        const std::string model = ModelText(models.back());
        if (std::find(texts.begin(), texts.end(), model) != texts.end()) {
            pDX->Fail("Please enter each model once: " + GivenTwice(model) + ".");
        }
        texts.push_back(model);
    }
    return models;
}

// The law of a pmf's file, read now; the path as typed, blanks around it dropped.
TrueModel ModelOfFile(CDataExchange* pDX, const std::string& text) {
    const std::string path = Trimmed(text);
    if (path.empty()) {
        pDX->Fail(
            "Please enter the file of the probability mass function, or choose it with "
            "Browse....");
    }
    auto read = ReadPmfFile(path);
    if (const auto* reason = std::get_if<std::string>(&read)) {
        pDX->Fail(reason->ends_with('.') ? *reason : *reason + ".");
    }
    return PmfModel(path, std::get<std::vector<double>>(std::move(read)));
}

// The true p field for the geometric law, the values field for any other kind (and while no
// kind is chosen, both).
void EnableByKind(DialogControls& controls) {
    const int kind = controls.ComboIndex(IDC_MODEL_KIND);
    controls.SetEnabled(IDC_TRUE_PS, kind <= static_cast<int>(ModelKind::kGeometric));
    controls.SetEnabled(IDC_MODEL_VALUES, kind != static_cast<int>(ModelKind::kGeometric));
}

// A list that may be empty: a blank field is no value.
void DDX_OptionalList(CDataExchange* pDX, int id, std::vector<double>& values) {
    if (pDX->m_bSaveAndValidate && Trimmed(pDX->Controls().Text(id)).empty()) {
        pDX->PrepareCtrl(id);
        values.clear();
        return;
    }
    DDX_TextList(pDX, id, values);
}

}  // namespace

CSweepDlg::CSweepDlg(void* parent)
    : CDialog(*FindDialogTemplate(IDD_SWEEPDLG), parent),
      m_modelKind(0),
      m_repeats(1000),
      m_named{true, false, false, false, false, false},
      m_asymptoticCurves(false),
      m_exactTails(false),
      m_rule(0) {}

CSweepDlg::~CSweepDlg() = default;

void CSweepDlg::OnButton(int id, DialogControls& controls) {
    if (id != IDC_BROWSE) return;
    // The dialog opens at the file the field names, when it names one.
    const bool named = controls.ComboIndex(IDC_MODEL_KIND) == static_cast<int>(ModelKind::kPmf);
    const std::optional<std::string> chosen = AskFileToRead(
        "Probability mass function", named ? Trimmed(controls.Text(IDC_MODEL_VALUES)) : "");
    if (!chosen) return;
    controls.SetText(IDC_MODEL_VALUES, *chosen);
    controls.SetComboIndex(IDC_MODEL_KIND, static_cast<int>(ModelKind::kPmf));
    EnableByKind(controls);
}

void CSweepDlg::OnSelChange(int id, DialogControls& controls) {
    if (id == IDC_MODEL_KIND) EnableByKind(controls);
}

void CSweepDlg::DoDataExchange(CDataExchange* pDX) {
    ExchangeModels(pDX);
    DDX_TextList(pDX, IDC_HYPOTHESES, m_hypotheses);
    DDV_MinMaxDoubles(pDX, m_hypotheses, kMinProbability, kMaxProbability);
    DDX_TextList(pDX, IDC_SAMPLE_SIZES, m_sampleSizes);
    DDV_MinMaxInts(pDX, m_sampleSizes, 1, kMaxSampleSize);
    DDX_TextList(pDX, IDC_LEVELS, m_alphas);
    DDV_MinMaxDoubles(pDX, m_alphas, kMinProbability, kMaxProbability);
    DDX_Text(pDX, IDC_REPETITIONS, m_repeats);
    DDV_MinMaxInt(pDX, m_repeats, 1, kMaxRepeats);
    ExchangeStatistics(pDX);
    DDX_Check(pDX, IDC_ASYMPTOTIC, m_asymptoticCurves);
    DDX_Check(pDX, IDC_EXACT_TAILS, m_exactTails);
    DDX_Radio(pDX, IDC_UNTESTABLE_REJECT, m_rule);
}

// The kind, then the true p or the models' values; only the field the kind takes is read.
void CSweepDlg::ExchangeModels(CDataExchange* pDX) {
    const bool reading = pDX->m_bSaveAndValidate;
    DDX_CBIndex(pDX, IDC_MODEL_KIND, m_modelKind);
    if (reading && (m_modelKind < 0 || m_modelKind >= static_cast<int>(kModelKinds))) {
        pDX->Fail("Please choose a true model.");
    }
    const auto kind = static_cast<ModelKind>(m_modelKind);
    if (!reading || kind == ModelKind::kGeometric) {
        DDX_TextList(pDX, IDC_TRUE_PS, m_truePs);
        DDV_MinMaxDoubles(pDX, m_truePs, kMinModelP, kMaxModelP);
    }
    DDX_Text(pDX, IDC_MODEL_VALUES, m_modelValues);
    if (!reading) {
        EnableByKind(pDX->Controls());
        return;
    }
    m_models.clear();
    if (kind == ModelKind::kPmf) {
        m_models.push_back(ModelOfFile(pDX, m_modelValues));
    } else if (kind != ModelKind::kGeometric) {
        m_models = ModelsOfValues(pDX, kind, m_modelValues);
    }
}

// The check boxes of the named statistics and the field of other lambdas; on OK the list of
// them, each statistic once and at least one.
void CSweepDlg::ExchangeStatistics(CDataExchange* pDX) {
    for (std::size_t i = 0; i < kNamedStatistics; ++i) {
        DDX_Check(pDX, IDC_PEARSON + static_cast<int>(i), m_named[i]);
    }
    DDX_OptionalList(pDX, IDC_OTHER_LAMBDAS, m_otherLambdas);
    if (!pDX->m_bSaveAndValidate) return;
    if (!std::all_of(m_otherLambdas.begin(), m_otherLambdas.end(),
                     [](double l) { return std::isfinite(l); })) {
        pDX->Fail("Please enter finite numbers separated by commas.");
    }
    std::vector<Statistic> chosen;
    for (std::size_t i = 0; i < kNamedStatistics; ++i) {
        if (m_named[i]) chosen.push_back(StatisticOfLambda(kNamedLambdas[i]));
    }
    for (double lambda : m_otherLambdas) {
        const Statistic statistic = StatisticOfLambda(lambda + 0.0);
        if (std::find(chosen.begin(), chosen.end(), statistic) != chosen.end()) {
            pDX->Fail("Please choose each statistic once: " + GivenTwice(StatisticWord(statistic)) +
                      ".");
        }
        chosen.push_back(statistic);
    }
    if (chosen.empty()) {
        pDX->PrepareCtrl(IDC_PEARSON);
        pDX->Fail("Please choose at least one statistic.");
    }
    m_statistics = std::move(chosen);
}
