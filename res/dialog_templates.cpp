// The parameter dialogs, in dialog units of the 8-point "MS Shell Dlg" font. The controls stand
// in tab order, which is reading order, the fields before OK and Cancel; a label stands just
// before the field its mnemonic focuses; a radio group runs from a control that starts a group
// to the next one.
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "res/resource.h"
#include "res/version.h"

namespace {

constexpr bool kGroup = true;
// Number fields: wide enough for the largest count, 10000000, and a p of six decimals such as
// 0.123456, with room for the caret.
constexpr int kNumberWidth = 44;

const DialogTemplate& ModelDialog() {
    static const DialogTemplate t{
        IDD_MODELDLG,
        "Parameters of distribution",
        210,
        122,
        {
            {CTL_GROUPBOX, IDC_STATIC, "Model parameters", 7, 7, 196, 58, false},
            {CTL_GROUPBOX, IDC_STATIC, "Method of modeling", 19, 16, 176, 24, false},
            {CTL_RADIO, IDC_BERNULLY, "&Bernully", 25, 23, 38, 15, kGroup},
            {CTL_RADIO, IDC_EXPONENTIAL, "&Exponential", 89, 25, 53, 10, false},
            {CTL_LABEL, IDC_STATIC, "Geometric distribution with &parameter:", 23, 47, 124, 8,
             kGroup},
            {CTL_EDIT, IDC_PARAMETER, "", 151, 44, kNumberWidth, 14, false},
            {CTL_LABEL, IDC_STATIC, "&Sample size:", 23, 75, 40, 8, kGroup},
            {CTL_EDIT, IDC_SAMPLE_SIZE, "", 71, 72, kNumberWidth, 14, false},
            {CTL_DEFPUSHBUTTON, IDOK, "OK", 49, 93, 50, 14, kGroup},
            {CTL_PUSHBUTTON, IDCANCEL, "Cancel", 115, 93, 50, 14, false},
        },
    };
    return t;
}

const DialogTemplate& PLevelsDialog() {
    static const DialogTemplate t{
        IDD_PLEVELSDLG,
        "PLevels",
        237,
        79,
        {
            {CTL_LABEL, IDC_HYPOTHESIS_LABEL, "&parameters of hypothesis:", 15, 18, 86, 8, kGroup},
            {CTL_EDIT, IDC_PARAMETER, "", 116, 15, kNumberWidth, 14, false},
            {CTL_LABEL, IDC_COUNT_LABEL, "&number of p-levels:", 38, 38, 63, 8, kGroup},
            {CTL_EDIT, IDC_COUNT, "", 116, 35, kNumberWidth, 14, false},
            // Below the fields: p0 as given above, or p estimated from each sample (Hypothesis's
            // order).
            {CTL_LABEL, IDC_STATIC, "&Hypothesis:", 15, 61, 44, 8, kGroup},
            {CTL_COMBO, IDC_PLEVELS_HYPOTHESIS,
             "p0 given\np estimated by maximum likelihood\np estimated from the grouped likelihood",
             61, 58, 169, 14, false},
            {CTL_DEFPUSHBUTTON, IDOK, "OK", 180, 7, 50, 14, kGroup},
            {CTL_PUSHBUTTON, IDCANCEL, "Cancel", 180, 24, 50, 14, false},
        },
    };
    return t;
}

const DialogTemplate& PowerDialog() {
    static const DialogTemplate t{
        IDD_POWERDLG,
        "Dialog",
        186,
        55,
        {
            {CTL_LABEL, IDC_LEVEL_LABEL, "&Probability level:", 18, 15, 54, 8, kGroup},
            {CTL_EDIT, IDC_PARAMETER, "", 73, 12, kNumberWidth, 14, false},
            {CTL_LABEL, IDC_SAMPLE_SIZE_LABEL, "&Sample size:", 32, 33, 40, 8, kGroup},
            {CTL_EDIT, IDC_COUNT, "", 73, 30, kNumberWidth, 14, false},
            {CTL_DEFPUSHBUTTON, IDOK, "OK", 129, 7, 50, 14, kGroup},
            {CTL_PUSHBUTTON, IDCANCEL, "Cancel", 129, 24, 50, 14, false},
        },
    };
    return t;
}

// The power against sample size: the true model (the geometric law of each true p, or models
// of another kind by their values or a pmf's file), lists of p0, n and levels, the repetitions
// of each combination, the null samples of its size-corrected power, the statistics decided on
// the same samples, whether the page draws the asymptotic power and the tails are exact, and
// what the power makes of a sample left with a single group. The kinds stand in ModelKind's order,
// the statistics in the family's.
const DialogTemplate& SweepDialog() {
    constexpr int kList = 170;  // a list field: some 30 characters in view
    static const DialogTemplate t{
        IDD_SWEEPDLG,
        "Power against Sample Size",
        262,
        322,
        {
            {CTL_LABEL, IDC_STATIC, "Lists: values separated by commas, as 50, 100, 200", 7, 7, 200,
             8, kGroup},
            {CTL_LABEL, IDC_STATIC, "True &model:", 7, 25, 70, 8, kGroup},
            {CTL_COMBO, IDC_MODEL_KIND,
             "Geometric\nNegative binomial (r, p)\nPoisson (lambda)\nZero-inflated geometric (pi, "
             "p)\nMixture of two geometrics (w, p1, p2)\nProbability mass function from a file",
             82, 22, kList, 14, false},
            {CTL_LABEL, IDC_STATIC, "&True p:", 7, 43, 70, 8, kGroup},
            {CTL_EDIT, IDC_TRUE_PS, "", 82, 40, kList, 14, false},
            {CTL_LABEL, IDC_STATIC, "Model &values:", 7, 61, 70, 8, kGroup},
            {CTL_EDIT, IDC_MODEL_VALUES, "", 82, 58, 114, 14, false},
            {CTL_PUSHBUTTON, IDC_BROWSE, "&Browse...", 202, 58, 50, 14, kGroup},
            {CTL_LABEL, IDC_STATIC, "&Hypotheses p0:", 7, 79, 70, 8, kGroup},
            {CTL_EDIT, IDC_HYPOTHESES, "", 82, 76, kList, 14, false},
            {CTL_LABEL, IDC_STATIC, "Sample si&zes:", 7, 97, 70, 8, kGroup},
            {CTL_EDIT, IDC_SAMPLE_SIZES, "", 82, 94, kList, 14, false},
            {CTL_LABEL, IDC_STATIC, "&Levels:", 7, 115, 70, 8, kGroup},
            {CTL_EDIT, IDC_LEVELS, "", 82, 112, kList, 14, false},
            {CTL_LABEL, IDC_STATIC, "&Repetitions:", 7, 133, 70, 8, kGroup},
            {CTL_EDIT, IDC_REPETITIONS, "", 82, 130, kNumberWidth, 14, false},
            {CTL_LABEL, IDC_STATIC, "&Size-corrected power, null samples:", 7, 151, 128, 8, kGroup},
            {CTL_EDIT, IDC_SIZE_CORRECT, "", 137, 148, kNumberWidth, 14, false},
            {CTL_LABEL, IDC_STATIC, "(0: none)", 185, 151, 60, 8, kGroup},
            {CTL_GROUPBOX, IDC_STATIC, "Statistics, decided on the same samples", 7, 166, 248, 68,
             kGroup},
            {CTL_CHECKBOX, IDC_PEARSON, "&Pearson", 15, 177, 110, 10, kGroup},
            {CTL_CHECKBOX, IDC_LOG_LIKELIHOOD, "&G^2 (log-likelihood)", 135, 177, 110, 10, kGroup},
            {CTL_CHECKBOX, IDC_FREEMAN_TUKEY, "&Freeman-Tukey", 15, 189, 110, 10, kGroup},
            {CTL_CHECKBOX, IDC_MOD_LOG_LIKELIHOOD, "Mo&dified G^2", 135, 189, 110, 10, kGroup},
            {CTL_CHECKBOX, IDC_NEYMAN, "&Neyman", 15, 201, 110, 10, kGroup},
            {CTL_CHECKBOX, IDC_CRESSIE_READ, "&Cressie-Read 2/3", 135, 201, 110, 10, kGroup},
            {CTL_LABEL, IDC_STATIC, "Oth&er lambda:", 15, 217, 62, 8, kGroup},
            {CTL_EDIT, IDC_OTHER_LAMBDAS, "", 82, 214, 100, 14, false},
            {CTL_CHECKBOX, IDC_ASYMPTOTIC, "Draw the as&ymptotic power", 7, 240, 120, 10, kGroup},
            {CTL_CHECKBOX, IDC_EXACT_TAILS, "E&xact chi-square tails", 135, 240, 120, 10, kGroup},
            {CTL_GROUPBOX, IDC_STATIC, "Samples left with a single group", 7, 256, 248, 38, kGroup},
            {CTL_RADIO, IDC_UNTESTABLE_REJECT, "Count as re&jections", 15, 267, 110, 10, kGroup},
            {CTL_RADIO, IDC_UNTESTABLE_ACCEPT, "Count as &acceptances", 135, 267, 110, 10, false},
            {CTL_RADIO, IDC_UNTESTABLE_EXCLUDE, "Leave &out of the power", 15, 280, 110, 10, false},
            {CTL_DEFPUSHBUTTON, IDOK, "OK", 145, 301, 50, 14, kGroup},
            {CTL_PUSHBUTTON, IDCANCEL, "Cancel", 205, 301, 50, 14, false},
        },
    };
    return t;
}

// The hypothesis a file of the user's data is tested against.
const DialogTemplate& DataTestDialog() {
    static const DialogTemplate t{
        IDD_DATATESTDLG,
        "Test Data",
        246,
        104,
        {
            {CTL_GROUPBOX, IDC_STATIC, "Hypothesis: geometric", 7, 7, 175, 64, false},
            {CTL_RADIO, IDC_DATA_P0_GIVEN, "p&0 given:", 15, 21, 48, 10, kGroup},
            {CTL_EDIT, IDC_PARAMETER, "", 66, 19, kNumberWidth, 14, false},
            {CTL_RADIO, IDC_DATA_ML, "p estimated by &maximum likelihood", 15, 39, 160, 10, false},
            {CTL_RADIO, IDC_DATA_GROUPED, "p estimated from the &grouped likelihood", 15, 53, 160,
             10, false},
            {CTL_LABEL, IDC_STATIC, "Monte &Carlo samples (0: none):", 15, 83, 104, 8, kGroup},
            {CTL_EDIT, IDC_MONTE_CARLO, "", 122, 80, kNumberWidth, 14, false},
            {CTL_DEFPUSHBUTTON, IDOK, "OK", 189, 7, 50, 14, kGroup},
            {CTL_PUSHBUTTON, IDCANCEL, "Cancel", 189, 24, 50, 14, false},
        },
    };
    return t;
}

// The About box.
const DialogTemplate& AboutDialog() {
    static const DialogTemplate t{
        IDD_ABOUTBOX,
        "About Sivrak",
        235,
        55,
        {
            {CTL_ICON, IDC_STATIC, "", 11, 17, 20, 20, false},
            {CTL_LABEL, IDC_STATIC, "Sivrak Version " SIVRAK_VERSION, 40, 10, 119, 8, kGroup},
            {CTL_LABEL, IDC_STATIC, "Copyright (C) 2026", 40, 25, 119, 8, kGroup},
            {CTL_DEFPUSHBUTTON, IDOK, "OK", 178, 7, 50, 16, kGroup},
        },
    };
    return t;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
    switch (id) {
        case IDD_ABOUTBOX:
            return &AboutDialog();
        case IDD_MODELDLG:
            return &ModelDialog();
        case IDD_SWEEPDLG:
            return &SweepDialog();
        case IDD_PLEVELSDLG:
            return &PLevelsDialog();
        case IDD_POWERDLG:
            return &PowerDialog();
        case IDD_DATATESTDLG:
            return &DataTestDialog();
        default:
            return nullptr;
    }
}
