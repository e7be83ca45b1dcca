// Dialog templates and the data exchange of the parameter dialogs, driven by a scripted runner
// the way the window and the batch front end drive them.
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <clocale>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/parameter_dialogs.h"
#include "platform/dialog_template.h"
#include "res/resource.h"

namespace {

// Opens the dialog, types the scripted texts, presses OK once; a failure cancels.
class ScriptedRunner : public DialogRunner {
  public:
    ScriptedRunner() : m_installed(this) {}

    int Run(CDialog& dialog) override {
        ++runs;
        failure = {};
        if (!dialog.UpdateData(false)) return IDCANCEL;
        shown = dialog.Controls();
        for (const auto& [id, text] : typed) dialog.Controls().SetText(id, text);
        if (radio) dialog.Controls().SetRadioPosition(IDC_BERNULLY, *radio);
        if (!dialog.UpdateData(true)) {
            failure = dialog.LastFailure();
            return IDCANCEL;
        }
        return IDOK;
    }

    std::map<int, std::string> typed;
    std::optional<int> radio;
    DialogControls shown;
    DataExchangeFailure failure;
    int runs = 0;

  private:
    ScopedHook<DialogRunner> m_installed;
};

const char kNumber[] = "Please enter a number.";
const char kNumberIn01[] = "Please enter a number between 0 and 1.";
const char kModelP[] = "Please enter a number between 0.0001 and 1.";
const char kInteger[] = "Please enter an integer.";
const char kCount[] = "Please enter an integer between 1 and 10000000.";

// What the templates promise the runners, for every parameter dialog: the texts the program
// shows, every field reached by the label just before it (its mnemonic), the fields before OK
// and Cancel in the tab order, and the radio buttons of one group together. (Where the controls
// stand is the window's to check, with real fonts: the app tests look at that.)
TEST(DialogTemplateTest, TemplatesKeepTheirTextsAndOrder) {
    const DialogTemplate* model = FindDialogTemplate(IDD_MODELDLG);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->caption, "Parameters of distribution");
    std::vector<std::string> texts;
    for (const ControlTemplate& c : model->controls) {
        if (!c.text.empty()) texts.push_back(c.text);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "Model parameters", "Method of modeling", "&Bernully", "&Exponential",
                  "Geometric distribution with &parameter:", "&Sample size:", "OK", "Cancel"}));
    for (int id : {IDD_MODELDLG, IDD_PLEVELSDLG, IDD_POWERDLG, IDD_SWEEPDLG}) {
        SCOPED_TRACE(id);
        const std::vector<ControlTemplate>& controls = FindDialogTemplate(id)->controls;
        bool buttonsBegun = false;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ControlTemplate& c = controls[i];
            if (c.kind == CTL_EDIT) {
                EXPECT_FALSE(buttonsBegun) << "field " << c.id << " after OK";
                ASSERT_GT(i, 0u);
                EXPECT_EQ(controls[i - 1].kind, CTL_LABEL) << "field " << c.id;
                EXPECT_NE(controls[i - 1].text.find('&'), std::string::npos) << c.id;
            }
            if (c.kind == CTL_DEFPUSHBUTTON || c.kind == CTL_PUSHBUTTON) buttonsBegun = true;
            if (c.kind == CTL_RADIO && !c.startsGroup) {
                EXPECT_EQ(controls[i - 1].kind, CTL_RADIO) << "radio " << c.id;
            }
        }
        EXPECT_TRUE(buttonsBegun);
    }
}

TEST(DialogTemplateTest, OtherDialogsAndUnknownIds) {
    const DialogTemplate* plevels = FindDialogTemplate(IDD_PLEVELSDLG);
    const DialogTemplate* power = FindDialogTemplate(IDD_POWERDLG);
    ASSERT_NE(plevels, nullptr);
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(plevels->caption, "PLevels");
    EXPECT_EQ(power->caption, "Dialog");
    std::vector<int> ids;
    for (const ControlTemplate& c : power->controls) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<int>{1007, 1002, 1008, 1003, 1, 2}));
    EXPECT_EQ(FindDialogTemplate(IDR_MAINFRAME), nullptr);
}

TEST(DialogControlsTest, RadioGroupHoldsOnlyItsButtons) {
    const DialogControls controls(*FindDialogTemplate(IDD_MODELDLG));
    EXPECT_EQ(controls.RadioGroup(IDC_BERNULLY), (std::vector<int>{1000, 1001}));
    EXPECT_EQ(controls.RadioPosition(IDC_BERNULLY), -1);
    EXPECT_TRUE(controls.RadioGroup(IDC_EXPONENTIAL).empty());
    EXPECT_EQ(controls.Text(IDC_PARAMETER), "");
    EXPECT_EQ(controls.Text(IDC_SAMPLE_SIZE), "");

    DialogControls edited = controls;
    edited.SetRadioPosition(IDC_BERNULLY, 1);
    EXPECT_EQ(edited.RadioPosition(IDC_BERNULLY), 1);
    edited.SetRadioPosition(IDC_BERNULLY, 2);
    EXPECT_EQ(edited.RadioPosition(IDC_BERNULLY), -1);
}

TEST(ParameterDialogTest, WithoutRunnerDoModalCancels) {
    CModelDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(ParameterDialogTest, OpenShowsTheMembers) {
    ScriptedRunner runner;
    CModelDlg model;
    EXPECT_EQ(model.DoModal(), IDOK);
    EXPECT_EQ(runner.shown.RadioPosition(IDC_BERNULLY), 0);
    EXPECT_EQ(runner.shown.Text(IDC_PARAMETER), "0.5");
    EXPECT_EQ(runner.shown.Text(IDC_SAMPLE_SIZE), "100");

    CPLevelsDlg plevels;
    EXPECT_EQ(plevels.DoModal(), IDOK);
    EXPECT_EQ(runner.shown.Text(IDC_PARAMETER), "0.5");
    EXPECT_EQ(runner.shown.Text(IDC_COUNT), "100");

    CPowerDlg power;
    EXPECT_EQ(power.DoModal(), IDOK);
    EXPECT_EQ(runner.shown.Text(IDC_PARAMETER), "0.05");
    EXPECT_EQ(runner.shown.Text(IDC_COUNT), "100");
    EXPECT_EQ(power.m_level, 0.05);

    // 15 significant digits hide the binary noise; opening never validates.
    model.m_p = 0.1 + 0.2;
    model.m_sampleSize = -3;
    model.m_method = 1;
    EXPECT_EQ(model.DoModal(), IDCANCEL);
    EXPECT_EQ(runner.shown.Text(IDC_PARAMETER), "0.3");
    EXPECT_EQ(runner.shown.Text(IDC_SAMPLE_SIZE), "-3");
    EXPECT_EQ(runner.shown.RadioPosition(IDC_BERNULLY), 1);
    EXPECT_EQ(runner.failure.controlId, IDC_SAMPLE_SIZE) << "only OK validates";
}

TEST(ParameterDialogTest, ModelDialogReadsTheMethod) {
    ScriptedRunner runner;
    CModelDlg dlg;
    runner.radio = 1;
    runner.typed = {{IDC_PARAMETER, "0.25"}, {IDC_SAMPLE_SIZE, "40"}};
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_method, 1);
    EXPECT_EQ(dlg.m_p, 0.25);
    EXPECT_EQ(dlg.m_sampleSize, 40);
}

struct ModelCase {
    std::string p, size;
    double expectedP;
    int expectedSize;
    int failedControl;  // 0: passes
    const char* message;
};

TEST(ParameterDialogTest, ModelDialogFieldRules) {
    const ModelCase cases[] = {
        {"1", "100", 1.0, 100, 0, ""},
        {"0.0001", "1", 1e-4, 1, 0, ""},
        // Blanks around a number are no part of it.
        {"  1e-1", " +10000000", 0.1, 10000000, 0, ""},
        {" 0.3 ", " 12 ", 0.3, 12, 0, ""},
        {"0", "100", 0, 0, IDC_PARAMETER, kModelP},
        {"0.00009", "100", 0, 0, IDC_PARAMETER, kModelP},
        {"1.0000001", "100", 0, 0, IDC_PARAMETER, kModelP},
        {"-0.1", "100", 0, 0, IDC_PARAMETER, kModelP},
        {"abc", "100", 0, 0, IDC_PARAMETER, kNumber},
        {"", "100", 0, 0, IDC_PARAMETER, kNumber},
        {"0.5", "", 0, 0, IDC_SAMPLE_SIZE, kInteger},
        {"0.5", "abc", 0, 0, IDC_SAMPLE_SIZE, kInteger},
        {"0.5", "0", 0, 0, IDC_SAMPLE_SIZE, kCount},
        {"0.5", "-5", 0, 0, IDC_SAMPLE_SIZE, kCount},
        {"0.5", "10000001", 0, 0, IDC_SAMPLE_SIZE, kCount},
        // Text after the number makes the field no number at all, where "%lf" and "%d" would
        // take the leading part: 1e9 read as 1, 5 0 as 5.
        {"0.3xyz", "100", 0, 0, IDC_PARAMETER, kNumber},
        {"0.3 0.4", "100", 0, 0, IDC_PARAMETER, kNumber},
        {"0.5", "1e9", 0, 0, IDC_SAMPLE_SIZE, kInteger},
        {"0.5", "12abc", 0, 0, IDC_SAMPLE_SIZE, kInteger},
        {"0.5", "5 0", 0, 0, IDC_SAMPLE_SIZE, kInteger},
        {"0.5", "100.0", 0, 0, IDC_SAMPLE_SIZE, kInteger},
        // The first failing field is the only one reported.
        {"2", "abc", 0, 0, IDC_PARAMETER, kModelP},
        {"abc", "0", 0, 0, IDC_PARAMETER, kNumber},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE("p \"" + c.p + "\", size \"" + c.size + "\"");
        ScriptedRunner runner;
        runner.typed = {{IDC_PARAMETER, c.p}, {IDC_SAMPLE_SIZE, c.size}};
        CModelDlg dlg;
        const int result = dlg.DoModal();
        if (c.failedControl == 0) {
            ASSERT_EQ(result, IDOK) << runner.failure.message;
            EXPECT_EQ(dlg.m_p, c.expectedP);
            EXPECT_EQ(dlg.m_sampleSize, c.expectedSize);
        } else {
            ASSERT_EQ(result, IDCANCEL);
            EXPECT_EQ(runner.failure.controlId, c.failedControl);
            EXPECT_EQ(runner.failure.message, c.message);
        }
    }
}

TEST(ParameterDialogTest, FailureStopsBeforeTheLaterFields) {
    ScriptedRunner runner;
    runner.typed = {{IDC_PARAMETER, "abc"}, {IDC_SAMPLE_SIZE, "7"}};
    CModelDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_sampleSize, 100) << "the size field was read after the failure";
    // The user's text stays in place for correction.
    EXPECT_EQ(dlg.Controls().Text(IDC_PARAMETER), "abc");

    // A later exchange that passes forgets the failure.
    dlg.Controls().SetText(IDC_PARAMETER, "0.5");
    EXPECT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.LastFailure().controlId, 0);
    EXPECT_EQ(dlg.LastFailure().message, "");
    EXPECT_EQ(dlg.m_sampleSize, 7);
}

// A decimal comma in a single-number field, as a German desktop writes numbers, is told apart
// from other wrong input: the message says that the point is the separator and shows the number
// so written. The fields read the point whatever the locale, so the German one (where the
// machine has it) changes nothing.
TEST(ParameterDialogTest, DecimalCommaIsToldToUseThePoint) {
    struct CLocaleAfter {
        ~CLocaleAfter() { setlocale(LC_ALL, "C"); }
    } restore;
    if (!setlocale(LC_ALL, "de_DE.UTF-8"))
        std::cout << "de_DE.UTF-8 is not installed: only the C locale is tried\n";
    struct CommaCase {
        std::string p;
        std::string message;  // empty: passes as 0.3
    };
    const CommaCase cases[] = {
        {"0,3", "Please enter a number, with a point as the decimal separator (0.3)."},
        {" 0,25\t", "Please enter a number, with a point as the decimal separator (0.25)."},
        {"-1,5e-3", "Please enter a number, with a point as the decimal separator (-1.5e-3)."},
        // Out of range once written with a point: the range comes after it is.
        {"1,5", "Please enter a number, with a point as the decimal separator (1.5)."},
        {"0.3", ""},
        // No number with one comma made a point: the message of any other wrong input.
        {"0,3xyz", kNumber},
        {"0,3,4", kNumber},
        {"0.3,4", kNumber},
        {",", kNumber},
        {",5e", kNumber},
        {"0, 3", kNumber},
    };
    for (const CommaCase& c : cases) {
        SCOPED_TRACE("p \"" + c.p + "\"");
        ScriptedRunner runner;
        runner.typed = {{IDC_PARAMETER, c.p}, {IDC_COUNT, "100"}};
        CPLevelsDlg dlg;
        const int result = dlg.DoModal();
        if (c.message.empty()) {
            ASSERT_EQ(result, IDOK) << runner.failure.message;
            EXPECT_EQ(dlg.m_level, 0.3);
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(runner.failure.controlId, IDC_PARAMETER);
            EXPECT_EQ(runner.failure.message, c.message);
        }
    }
    // Into the control the point, whatever the locale.
    ScriptedRunner runner;
    CModelDlg model;
    model.m_p = 0.25;
    model.DoModal();
    EXPECT_EQ(runner.shown.Text(IDC_PARAMETER), "0.25");
}

struct LevelCase {
    std::string level, count;
    int failedControl;  // 0: passes
    const char* message;
    double expectedLevel = 0;
    int expectedCount = 0;
};

// The p-level and the power dialog share one exchange; both run through every case.
TEST(ParameterDialogTest, LevelAndCountFieldRules) {
    const LevelCase cases[] = {
        {"0", "1", 0, "", 0.0, 1},
        {"1", "10000000", 0, "", 1.0, 10000000},
        {"\t0.05 ", "  7 ", 0, "", 0.05, 7},
        {"1e-999", "100", 0, "", 0.0, 100},
        {"1.0000001", "100", IDC_PARAMETER, kNumberIn01},
        {"-0.1", "100", IDC_PARAMETER, kNumberIn01},
        {"1e999", "100", IDC_PARAMETER, kNumberIn01},
        {"nan", "100", IDC_PARAMETER, kNumberIn01},
        {"abc", "100", IDC_PARAMETER, kNumber},
        {"", "100", IDC_PARAMETER, kNumber},
        {"   ", "100", IDC_PARAMETER, kNumber},
        {"-", "100", IDC_PARAMETER, kNumber},
        {"0.3xyz", "100", IDC_PARAMETER, kNumber},
        {"0.5", "", IDC_COUNT, kInteger},
        {"0.5", "abc", IDC_COUNT, kInteger},
        {"0.5", "-", IDC_COUNT, kInteger},
        {"0.5", "12abc", IDC_COUNT, kInteger},
        {"0.5", "1e4", IDC_COUNT, kInteger},
        {"0.5", "1.5", IDC_COUNT, kInteger},
        {"0.5", "99999999999", IDC_COUNT, kInteger},
        {"0.5", "-99999999999", IDC_COUNT, kInteger},
        {"0.5", "2147483648", IDC_COUNT, kInteger},
        {"0.5", "99999999999999999999999", IDC_COUNT, kInteger},
        {"0.5", "0", IDC_COUNT, kCount},
        {"0.5", "-5", IDC_COUNT, kCount},
        {"0.5", "10000001", IDC_COUNT, kCount},
        {"0.5", "2147483647", IDC_COUNT, kCount},
        {"1.5", "abc", IDC_PARAMETER, kNumberIn01},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("level \"" + c.level + "\", count \"" + c.count + "\"");
        ScriptedRunner runner;
        runner.typed = {{IDC_PARAMETER, c.level}, {IDC_COUNT, c.count}};
        CPLevelsDlg plevels;
        CPowerDlg power;
        const int plevelsResult = plevels.DoModal();
        const DataExchangeFailure plevelsFailure = runner.failure;
        const int powerResult = power.DoModal();
        if (c.failedControl == 0) {
            ASSERT_EQ(plevelsResult, IDOK) << plevelsFailure.message;
            ASSERT_EQ(powerResult, IDOK) << runner.failure.message;
            EXPECT_EQ(plevels.m_level, c.expectedLevel);
            EXPECT_EQ(plevels.m_count, c.expectedCount);
            EXPECT_EQ(power.m_level, c.expectedLevel);
            EXPECT_EQ(power.m_count, c.expectedCount);
        } else {
            EXPECT_EQ(plevelsResult, IDCANCEL);
            EXPECT_EQ(powerResult, IDCANCEL);
            EXPECT_EQ(plevelsFailure.controlId, c.failedControl);
            EXPECT_EQ(plevelsFailure.message, c.message);
            EXPECT_EQ(runner.failure.controlId, c.failedControl);
            EXPECT_EQ(runner.failure.message, c.message);
        }
    }
}

}  // namespace

// The sweep's list fields: every item read whole as a single field is, each value once, each in
// its range; the first failing field is reported. Into the controls the lists read back as given.
TEST(ParameterDialogTest, SweepDialogListRules) {
    const char kNumbers[] = "Please enter numbers separated by commas.";
    const char kIntegers[] = "Please enter integers separated by commas.";
    // The value given twice is named as the field writes it: 3e-1 repeats 0.3.
    const std::string kOnce = "Please enter each value once: ";
    const std::string kTwice04 = kOnce + "0.4 is given twice.";
    const std::string kTwice03 = kOnce + "0.3 is given twice.";
    const std::string kTwice50 = kOnce + "50 is given twice.";
    struct ListCase {
        std::string truePs, p0s, sizes, alphas, repeats;
        int failedControl;  // 0: passes
        std::string message;
    };
    const ListCase cases[] = {
        {"0.4", "0.3", "50", "0.05", "100", 0, ""},
        {" 0.4 ,0.5", "0,1", " 1 , 10000000 ", "0, 0.01,1", "1", 0, ""},
        {"", "0.3", "50", "0.05", "100", IDC_TRUE_PS, kNumbers},
        {"0.4,", "0.3", "50", "0.05", "100", IDC_TRUE_PS, kNumbers},
        {"0.4;0.5", "0.3", "50", "0.05", "100", IDC_TRUE_PS, kNumbers},
        {"0.4 0.5", "0.3", "50", "0.05", "100", IDC_TRUE_PS, kNumbers},
        {"0.00009", "0.3", "50", "0.05", "100", IDC_TRUE_PS, kModelP},
        {"0.4, 0.4", "0.3", "50", "0.05", "100", IDC_TRUE_PS, kTwice04},
        {"0.4", "0.3,,0.5", "50", "0.05", "100", IDC_HYPOTHESES, kNumbers},
        {"0.4", "0.3, 1.5", "50", "0.05", "100", IDC_HYPOTHESES, kNumberIn01},
        {"0.4", "0.3, 3e-1", "50", "0.05", "100", IDC_HYPOTHESES, kTwice03},
        {"0.4", "0.5, 0.3, 0.6, 0.30", "50", "0.05", "100", IDC_HYPOTHESES, kTwice03},
        {"0.4", "0.3", "50, 1e3", "0.05", "100", IDC_SAMPLE_SIZES, kIntegers},
        {"0.4", "0.3", "50, 100.5", "0.05", "100", IDC_SAMPLE_SIZES, kIntegers},
        {"0.4", "0.3", "0, 50", "0.05", "100", IDC_SAMPLE_SIZES, kCount},
        {"0.4", "0.3", "50, 10000001", "0.05", "100", IDC_SAMPLE_SIZES, kCount},
        {"0.4", "0.3", "50, 050", "0.05", "100", IDC_SAMPLE_SIZES, kTwice50},
        {"0.4", "0.3", "50", "-0.05", "100", IDC_LEVELS, kNumberIn01},
        {"0.4", "0.3", "50", "0.05", "1e4", IDC_REPETITIONS, kInteger},
        {"0.4", "0.3", "50", "0.05", "0", IDC_REPETITIONS, kCount},
        {"0.4", "abc", "0", "0.05", "100", IDC_HYPOTHESES, kNumbers},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.truePs + " | " + c.p0s + " | " + c.sizes + " | " + c.alphas + " | " +
                     c.repeats);
        ScriptedRunner runner;
        runner.typed = {{IDC_TRUE_PS, c.truePs},
                        {IDC_HYPOTHESES, c.p0s},
                        {IDC_SAMPLE_SIZES, c.sizes},
                        {IDC_LEVELS, c.alphas},
                        {IDC_REPETITIONS, c.repeats}};
        CSweepDlg dlg;
        const int result = dlg.DoModal();
        if (c.failedControl == 0) {
            EXPECT_EQ(result, IDOK) << runner.failure.message;
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(runner.failure.controlId, c.failedControl);
            EXPECT_EQ(runner.failure.message, c.message);
        }
    }

    ScriptedRunner runner;
    runner.typed = {{IDC_TRUE_PS, " 0.4 ,0.123456789012345"}, {IDC_SAMPLE_SIZES, "1, 10000000"}};
    CSweepDlg dlg;
    dlg.m_hypotheses = {0.3, 0.45};
    dlg.m_alphas = {0.05};
    dlg.m_rule = 2;
    ASSERT_EQ(dlg.DoModal(), IDOK) << runner.failure.message;
    EXPECT_EQ(runner.shown.Text(IDC_HYPOTHESES), "0.3, 0.45");
    EXPECT_EQ(runner.shown.RadioPosition(IDC_UNTESTABLE_REJECT), 2);
    EXPECT_EQ(dlg.m_truePs, (std::vector<double>{0.4, 0.123456789012345}));
    EXPECT_EQ(dlg.m_sampleSizes, (std::vector<int>{1, 10000000}));
    EXPECT_EQ(dlg.m_hypotheses, (std::vector<double>{0.3, 0.45}));
    EXPECT_EQ(dlg.m_rule, 2);
}
