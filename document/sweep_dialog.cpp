/*
 * Moves a sweep's choices between the dialog's members and its controls, and on OK turns the typed
 * lists into models, hypotheses and statistics. DoDataExchange runs both ways: with
 * m_bSaveAndValidate unset it fills the controls, with it set it reads and checks them. A bad
 * entry ends in pDX->Fail with a message for the user, and the code after such a call relies on
 * Fail not returning. m_models and m_statistics are set only when reading, and the size correction
 * checks the hypotheses read before it.
 */
#include "document/sweep_dialog.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "document/parameter_dialogs.h"
#include "numerics/gof/chisquare.h"
#include "numerics/models/variates.h"
#include "numerics/studies/grid.h"
#include "numerics/studies/size_correction.h"
#include "platform/file_chooser.h"
#include "platform/text_scan.h"
#include "res/resource.h"

namespace {

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    // For " ab " first is 1 and the last non-blank is at 2, so 2 + 1 - 1 = 2 characters are kept.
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
        // The model as read so far, built beside its values because a refused model leaves no
        // TrueModel whose text the message could quote.
        std::string word = std::string(row.name) + "(";
        for (const std::string& value : SplitAt(item, ',')) {
            double v = 0.0;
            if (!ScanFieldDouble(value.c_str(), v)) pDX->Fail(usage);
            word += (values.empty() ? "" : ",") + ModelNumber(v);
            values.push_back(v);
        }
        // Checked for each model before it is built: "2, 0.4; 5" fails for a kind of two values,
        // as its second model has only one.
        if (values.size() != row.count) pDX->Fail(usage);
        word += ")";
        // ModelOfValues throws for values outside the kind's range; its reason becomes a message
        // that names the model.
        try {
            models.push_back(ModelOfValues(kind, values, GeomMethod::kExponential));
        } catch (const std::invalid_argument& e) {
            pDX->Fail(word + ": " + e.what() + ".");
        }
        const std::string model = ModelText(models.back());
        // Models are compared by their text after parsing, not as typed, so 0.4 and 0.40 count as
        // the same value and the second model is refused.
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
    // The result holds either a reason for the failure, as a string, or the probabilities. The
    // reason must be ruled out first, since the std::get below throws if the string is held.
    if (const auto* reason = std::get_if<std::string>(&read)) {
        pDX->Fail(reason->ends_with('.') ? *reason : *reason + ".");
    }
    return PmfModel(path, std::get<std::vector<double>>(std::move(read)));
}

// The true p field for the geometric law, the values field for any other kind (and while no
// kind is chosen, both).
void EnableByKind(DialogControls& controls) {
    // An index below the geometric law's, as with no choice, passes both tests below, so both
    // fields are enabled.
    const int kind = controls.ComboIndex(IDC_MODEL_KIND);
    controls.SetEnabled(IDC_TRUE_PS, kind <= static_cast<int>(ModelKind::kGeometric));
    controls.SetEnabled(IDC_MODEL_VALUES, kind != static_cast<int>(ModelKind::kGeometric));
}

// A list that may be empty: a blank field is no value.
void DDX_OptionalList(CDataExchange* pDX, int id, std::vector<double>& values) {
    // The blank field is caught here, before DDX_TextList sees it. PrepareCtrl still makes this
    // the current field, so that a later Fail in the caller concerns it.
    if (pDX->m_bSaveAndValidate && Trimmed(pDX->Controls().Text(id)).empty()) {
        pDX->PrepareCtrl(id);
        values.clear();
        return;
    }
    DDX_TextList(pDX, id, values);
}

// One hypothesis of the list as the field writes it: its p0, or the word of its estimate.
std::string HypothesisItem(double p0, Hypothesis kind) {
    // Filling the field, the check for repeats and the messages share this spelling, so a message
    // quotes an item as the field would show it.
    return kind == Hypothesis::kP0Given ? FormatDouble15(p0) : HypothesisWord(kind);
}

}  // namespace

bool SizeCorrects(Hypothesis kind, double p0) {
    // An estimated p passes whatever its p0 holds, since that number is only a placeholder. A
    // given p0 is snapped to the grid before it is tested, so the grid's value decides and not the
    // digits typed.
    return kind != Hypothesis::kP0Given || IsValidModelP(SnapToGrid(p0));
}

std::string SizeCorrectionNeedsPhilox(RandomSourceKind source) {
    return "--size-correct needs --source " +
           std::string(RandomSourceName(RandomSourceKind::kPhilox)) +
           ": its null samples draw from substreams of their own, which the " +
           RandomSourceName(source) + " source has not";
}

// The lists start empty and are filled by the caller before DoModal. One statistic starts ticked,
// because reading the dialog refuses an empty choice.
CSweepDlg::CSweepDlg(void* parent)
    : CDialog(*FindDialogTemplate(IDD_SWEEPDLG), parent),
      m_modelKind(0),
      m_repeats(1000),
      m_sizeCorrect(0),
      m_source(RandomSourceKind::kClassic),
      m_named{true, false, false, false, false, false},
      m_asymptoticCurves(false),
      m_exactTails(false),
      m_rule(0) {}

CSweepDlg::~CSweepDlg() = default;

void CSweepDlg::OnButton(int id, DialogControls& controls) {
    if (id != IDC_BROWSE) return;
    // The dialog opens at the file the field names, when it names one.
    const bool named = controls.ComboIndex(IDC_MODEL_KIND) == static_cast<int>(ModelKind::kPmf);
    // Only under the pmf kind does the values field hold a path; for another kind it holds
    // numbers, so the chooser gets an empty name.
    const std::optional<std::string> chosen = AskFileToRead(
        "Probability mass function", named ? Trimmed(controls.Text(IDC_MODEL_VALUES)) : "");
    // Cancelling the chooser leaves both the field and the kind as they were.
    if (!chosen) return;
    controls.SetText(IDC_MODEL_VALUES, *chosen);
    controls.SetComboIndex(IDC_MODEL_KIND, static_cast<int>(ModelKind::kPmf));
    // The kind may just have changed, so the two fields are enabled anew to match it.
    EnableByKind(controls);
}

void CSweepDlg::OnSelChange(int id, DialogControls& controls) {
    if (id == IDC_MODEL_KIND) EnableByKind(controls);
}

// The order matters: ExchangeSizeCorrection reads m_hypotheses and m_hypothesisKinds, so on OK
// ExchangeHypotheses must have stored the new ones before it. It also decides which of several bad
// fields is reported, namely the first one reached here.
void CSweepDlg::DoDataExchange(CDataExchange* pDX) {
    ExchangeModels(pDX);
    ExchangeHypotheses(pDX);
    DDX_TextList(pDX, IDC_SAMPLE_SIZES, m_sampleSizes);
    DDV_MinMaxInts(pDX, m_sampleSizes, 1, kMaxSampleSize);
    DDX_TextList(pDX, IDC_LEVELS, m_alphas);
    DDV_MinMaxDoubles(pDX, m_alphas, kMinProbability, kMaxProbability);
    DDX_Text(pDX, IDC_REPETITIONS, m_repeats);
    DDV_MinMaxInt(pDX, m_repeats, 1, kMaxRepeats);
    ExchangeSizeCorrection(pDX);
    ExchangeStatistics(pDX);
    DDX_Check(pDX, IDC_ASYMPTOTIC, m_asymptoticCurves);
    DDX_Check(pDX, IDC_EXACT_TAILS, m_exactTails);
    DDX_Radio(pDX, IDC_UNTESTABLE_REJECT, m_rule);
}

// The kind, then the true p or the models' values; only the field the kind takes is read.
void CSweepDlg::ExchangeModels(CDataExchange* pDX) {
    const bool reading = pDX->m_bSaveAndValidate;
    DDX_CBIndex(pDX, IDC_MODEL_KIND, m_modelKind);
    // The index must be in range before it is cast to ModelKind and used to look up the kind's
    // row.
    if (reading && (m_modelKind < 0 || m_modelKind >= static_cast<int>(kModelKinds))) {
        pDX->Fail("Please choose a true model.");
    }
    const auto kind = static_cast<ModelKind>(m_modelKind);
    // Filling writes the true p list whatever the kind, so it is there if the user switches.
    // Reading skips it for another kind, so a bad entry left in the disabled field cannot block
    // OK.
    if (!reading || kind == ModelKind::kGeometric) {
        DDX_TextList(pDX, IDC_TRUE_PS, m_truePs);
        DDV_MinMaxDoubles(pDX, m_truePs, kMinModelP, kMaxModelP);
    }
    // The text is carried over for every kind, the geometric law included, but is parsed below
    // only for the others.
    DDX_Text(pDX, IDC_MODEL_VALUES, m_modelValues);
    if (!reading) {
        EnableByKind(pDX->Controls());
        return;
    }
    // Cleared first, so that the geometric law leaves no models from an earlier reading.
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
    for (std::size_t i = 0; i < kNamedStatisticCount; ++i) {
        // The boxes' ids must run on from IDC_PEARSON without gaps, in the order NamedStatistic
        // numbers the statistics.
        DDX_Check(pDX, IDC_PEARSON + static_cast<int>(i), m_named[i]);
    }
    DDX_OptionalList(pDX, IDC_OTHER_LAMBDAS, m_otherLambdas);
    if (!pDX->m_bSaveAndValidate) return;
    if (!std::all_of(m_otherLambdas.begin(), m_otherLambdas.end(),
                     [](double l) { return std::isfinite(l); })) {
        pDX->Fail("Please enter finite numbers separated by commas.");
    }
    std::vector<Statistic> chosen;
    for (std::size_t i = 0; i < kNamedStatisticCount; ++i) {
        if (m_named[i]) chosen.push_back(NamedStatistic(i));  // the boxes in the family's order
    }
    for (double lambda : m_otherLambdas) {
        // Adding 0.0 turns -0 into 0. The search covers the ticked boxes as well as the earlier
        // lambdas, so a lambda that gives a ticked statistic is refused too.
        const Statistic statistic = StatisticOfLambda(lambda + 0.0);
        if (std::find(chosen.begin(), chosen.end(), statistic) != chosen.end()) {
            pDX->Fail("Please choose each statistic once: " + GivenTwice(StatisticWord(statistic)) +
                      ".");
        }
        chosen.push_back(statistic);
    }
    if (chosen.empty()) {
        // Points the message at the first box; otherwise the current field would still be that of
        // the other lambdas.
        pDX->PrepareCtrl(IDC_PEARSON);
        pDX->Fail("Please choose at least one statistic.");
    }
    // Stored only when not empty: CSivrakDoc::OnModelSweep takes the front of this list without a
    // check of its own.
    m_statistics = std::move(chosen);
}

// The hypotheses' list: numbers from 0 to 1 and the words ml and grouped, each once.
void CSweepDlg::ExchangeHypotheses(CDataExchange* pDX) {
    pDX->PrepareCtrl(IDC_HYPOTHESES);
    if (!pDX->m_bSaveAndValidate) {
        std::string text;
        for (std::size_t i = 0; i < m_hypotheses.size(); ++i) {
            // The kinds may be fewer than the values, or none; each value without a kind is shown
            // as a given p0.
            const Hypothesis kind =
                i < m_hypothesisKinds.size() ? m_hypothesisKinds[i] : Hypothesis::kP0Given;
            text += (i == 0 ? "" : ", ") + HypothesisItem(m_hypotheses[i], kind);
        }
        pDX->Controls().SetText(IDC_HYPOTHESES, text);
        return;
    }
    std::vector<double> p0s, given;
    std::vector<Hypothesis> kinds;
    std::vector<std::string> items;
    for (const std::string& item : SplitAt(pDX->Controls().Text(IDC_HYPOTHESES), ',')) {
        const std::optional<Hypothesis> named = HypothesisNamed(Trimmed(item));
        double p0 = 0.0;
        // Only a word for an estimate is taken here; everything else must read as a number.
        if (named && *named != Hypothesis::kP0Given) {
            kinds.push_back(*named);
        } else if (ScanFieldDouble(item.c_str(), p0)) {
            kinds.push_back(Hypothesis::kP0Given);
            given.push_back(p0);
        } else {
            pDX->Fail(
                "Please enter numbers separated by commas, or ml or grouped for p estimated from "
                "each sample.");
        }
        // An estimate adds its 0 too, which keeps p0s and kinds the same length and in step: "0.3,
        // ml" gives 0.3 and 0 beside a given p0 and an estimate.
        p0s.push_back(p0);
        const std::string written = HypothesisItem(p0, kinds.back());
        if (named && std::find(items.begin(), items.end(), written) != items.end()) {
            pDX->Fail("Please enter each value once: " + GivenTwice(written) + ".");
        }
        items.push_back(written);
    }
    // Only the typed numbers are held to the range; the placeholders of the estimates are left out
    // of it.
    DDV_MinMaxDoubles(pDX, given, kMinProbability, kMaxProbability);
    // The members change only after the whole list has passed, so a refused entry leaves the
    // former hypotheses in place.
    m_hypotheses = std::move(p0s);
    m_hypothesisKinds = std::move(kinds);
}

// The null samples, on the long-period source alone, which draws them from the geometric law of
// each p0: given, and a model's p.
void CSweepDlg::ExchangeSizeCorrection(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_SIZE_CORRECT, m_sizeCorrect);
    DDV_MinMaxInt(pDX, m_sizeCorrect, 0, kMostNullSamples);
    // With 0 null samples there is no correction, so neither the source nor the hypotheses need to
    // suit one.
    if (!pDX->m_bSaveAndValidate || m_sizeCorrect == 0) return;
    if (!SourceRunsInParts(m_source)) pDX->Fail(SizeCorrectionNeedsPhilox(m_source) + ".");
    for (std::size_t i = 0; i < m_hypotheses.size(); ++i) {
        // Indexing the kinds by i is sound only because reading the hypotheses stored one kind for
        // each value.
        if (SizeCorrects(m_hypothesisKinds[i], m_hypotheses[i])) continue;
        const std::string item = HypothesisItem(m_hypotheses[i], m_hypothesisKinds[i]);
        // The number of null samples is fine here and a hypothesis is not, so the message is moved
        // to the hypotheses' field.
        pDX->PrepareCtrl(IDC_HYPOTHESES);
        pDX->Fail(
            "Size-corrected power draws its null samples from the geometric law of each p0, from "
            "0.0001 to 1, not " +
            item + ".");
    }
}
