// The power against sample size's dialog on its own, driven by a script as every front end
// drives it: its lists, its true model (kind, values, a pmf's file and Browse...), its
// statistics and switches, both ways, and what it refuses.
#include "document/sweep_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_chooser.h"
#include "res/resource.h"

namespace {

// Opens the dialog, sets the scripted controls, presses the scripted buttons and then OK once;
// a failure cancels.
class SweepScript : public DialogRunner {
  public:
    SweepScript() : m_installed(this) {}

    int Run(CDialog& dialog) override {
        failure = {};
        dialog.UpdateData(false);
        shown = dialog.Controls();
        for (const auto& [id, text] : typed) dialog.Controls().SetText(id, text);
        for (const auto& [id, checked] : checks) dialog.Controls().SetCheck(id, checked);
        if (kind) {
            dialog.Controls().SetComboIndex(IDC_MODEL_KIND, *kind);
            dialog.OnSelChange(IDC_MODEL_KIND, dialog.Controls());
        }
        for (int id : pressed) dialog.OnButton(id, dialog.Controls());
        beforeOk = dialog.Controls();
        if (!dialog.UpdateData(true)) {
            failure = dialog.LastFailure();
            return IDCANCEL;
        }
        return IDOK;
    }

    std::map<int, std::string> typed;
    std::map<int, bool> checks;
    std::optional<int> kind;
    std::vector<int> pressed;
    DialogControls shown;
    DialogControls beforeOk;  // as OK found them
    DataExchangeFailure failure;

  private:
    ScopedHook<DialogRunner> m_installed;
};

// Answers the open-file dialog from the script and notes what it was asked.
class ScriptedFiles : public FileChooser {
  public:
    ScriptedFiles() : m_installed(this) {}
    std::optional<std::string> ChooseFileToRead(const std::string& title,
                                                const std::string& start) override {
        asked.push_back(title + " | " + start);
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<std::string> asked;

  private:
    ScopedHook<FileChooser> m_installed;
};

// A file of `text` in a folder of the test's own.
std::string FileOf(const std::string& name, const std::string& text) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "sweep_dialog_test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

const char kModelP[] = "Please enter a number between 0.0001 and 1.";
const char kCount[] = "Please enter an integer between 1 and 10000000.";
const char kNumberIn01[] = "Please enter a number between 0 and 1.";
const char kInteger[] = "Please enter an integer.";
const char kHypotheses[] =
    "Please enter numbers separated by commas, or ml or grouped for p estimated from each sample.";

}  // namespace

// The sweep's list fields: every item read whole as a single field is, each value once, each in
// its range; the first failing field is reported. Into the controls the lists read back as given.
TEST(SweepDialogTest, ListRules) {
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
        {"0.4", "0.3,,0.5", "50", "0.05", "100", IDC_HYPOTHESES, kHypotheses},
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
        {"0.4", "abc", "0", "0.05", "100", IDC_HYPOTHESES, kHypotheses},
        {"0.4", "0.3, ML", "50", "0.05", "100", IDC_HYPOTHESES, kHypotheses},
        {"0.4", " ml ,0.3, grouped", "50", "0.05", "100", 0, ""},
        {"0.4", "grouped, 0.3, grouped", "50", "0.05", "100", IDC_HYPOTHESES,
         kOnce + "grouped is given twice."},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.truePs + " | " + c.p0s + " | " + c.sizes + " | " + c.alphas + " | " +
                     c.repeats);
        SweepScript runner;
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

    SweepScript runner;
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

// The hypotheses' words and the size correction, both ways; the correction is refused on a
// source without substreams (sivrak-cli's words) and for a p0 it draws no null law of.
TEST(SweepDialogTest, EstimatesAndSizeCorrection) {
    SweepScript runner;
    CSweepDlg dlg;
    dlg.m_truePs = {0.4};
    dlg.m_hypotheses = {0.3, 0.0, 0.0};
    dlg.m_hypothesisKinds = {Hypothesis::kP0Given, Hypothesis::kGrouped,
                             Hypothesis::kMaxLikelihood};
    dlg.m_sampleSizes = {50};
    dlg.m_alphas = {0.05};
    dlg.m_sizeCorrect = 250;
    dlg.m_source = RandomSourceKind::kPhilox;
    ASSERT_EQ(dlg.DoModal(), IDOK) << runner.failure.message;  // ml and grouped bootstrap
    EXPECT_EQ(runner.shown.Text(IDC_HYPOTHESES), "0.3, grouped, ml");
    EXPECT_EQ(runner.shown.Text(IDC_SIZE_CORRECT), "250");

    const std::string kNull =
        "Size-corrected power draws its null samples from the geometric law of each p0, from "
        "0.0001 to 1, not ";
    struct Case {
        RandomSourceKind source;
        std::string p0s, nulls;
        int failedControl;  // 0: passes
        std::string message;
    };
    const Case cases[] = {
        {RandomSourceKind::kPhilox, "0.3, 0.45", "10000000", 0, ""},
        {RandomSourceKind::kClassic, "0.3", "100", IDC_SIZE_CORRECT,
         "--size-correct needs --source philox: its null samples draw from substreams of their "
         "own, which the classic source has not."},
        {RandomSourceKind::kPhilox, "0.3", "-1", IDC_SIZE_CORRECT,
         "Please enter an integer between 0 and 10000000."},
        {RandomSourceKind::kPhilox, "0.3", "1e3", IDC_SIZE_CORRECT, kInteger},
        {RandomSourceKind::kPhilox, "0.3, ml", "100", 0, ""},
        {RandomSourceKind::kPhilox, "0.3, 0", "100", IDC_HYPOTHESES, kNull + "0."},
        {RandomSourceKind::kClassic, "ml, 0.3, grouped", "0", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p0s + " | " + c.nulls);
        runner.typed = {{IDC_HYPOTHESES, c.p0s}, {IDC_SIZE_CORRECT, c.nulls}};
        dlg.m_source = c.source;
        const int result = dlg.DoModal();
        EXPECT_EQ(runner.failure.controlId, c.failedControl);
        EXPECT_EQ(runner.failure.message, c.message);
        EXPECT_EQ(result, c.failedControl == 0 ? IDOK : IDCANCEL);
    }
    // The last case: the words' kinds in their places, their p0 0.
    EXPECT_EQ(dlg.m_hypotheses, (std::vector<double>{0.0, 0.3, 0.0}));
    EXPECT_EQ(dlg.m_hypothesisKinds,
              (std::vector<Hypothesis>{Hypothesis::kMaxLikelihood, Hypothesis::kP0Given,
                                       Hypothesis::kGrouped}));
    EXPECT_EQ(dlg.m_sizeCorrect, 0);
}

// The true model, the statistics and the switches, into the controls and back: the kind's
// position, its values as typed, a check box each, the other lambdas as a list; on OK the models
// of the kind and the statistics in the order of the boxes, then the lambdas in theirs.
TEST(SweepDialogTest, ModelStatisticsAndSwitchesBothWays) {
    SweepScript runner;
    CSweepDlg dlg;
    dlg.m_truePs = {0.4};
    dlg.m_hypotheses = {0.3};
    dlg.m_sampleSizes = {50};
    dlg.m_alphas = {0.05};
    dlg.m_modelKind = 1;
    dlg.m_modelValues = "2, 0.4; 5, 0.4";
    dlg.m_named = {false, true, false, false, true, false};
    dlg.m_otherLambdas = {0.5, -3};
    dlg.m_asymptoticCurves = true;
    ASSERT_EQ(dlg.DoModal(), IDOK) << runner.failure.message;
    EXPECT_EQ(runner.shown.ComboIndex(IDC_MODEL_KIND), 1);
    EXPECT_EQ(runner.shown.ComboItems(IDC_MODEL_KIND).size(), kModelKinds);
    EXPECT_EQ(runner.shown.ComboItems(IDC_MODEL_KIND)[1], "Negative binomial (r, p)");
    EXPECT_EQ(runner.shown.Text(IDC_MODEL_VALUES), "2, 0.4; 5, 0.4");
    // Only the field the kind takes takes input.
    EXPECT_FALSE(runner.shown.Enabled(IDC_TRUE_PS));
    EXPECT_TRUE(runner.shown.Enabled(IDC_MODEL_VALUES));
    const std::vector<bool> boxes{false, true, false, false, true, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(runner.shown.Checked(IDC_PEARSON + i), boxes[i]) << i;
    EXPECT_EQ(runner.shown.Text(IDC_OTHER_LAMBDAS), "0.5, -3");
    EXPECT_TRUE(runner.shown.Checked(IDC_ASYMPTOTIC));
    EXPECT_FALSE(runner.shown.Checked(IDC_EXACT_TAILS));
    ASSERT_EQ(dlg.m_models.size(), 2u);
    EXPECT_EQ(ModelText(dlg.m_models[0]), "negbin(2,0.4)");
    EXPECT_EQ(ModelText(dlg.m_models[1]), "negbin(5,0.4)");
    std::vector<std::string> words;
    for (const Statistic& s : dlg.m_statistics) words.push_back(StatisticWord(s));
    EXPECT_EQ(words, (std::vector<std::string>{"log-likelihood", "neyman", "0.5", "-3"}));

    // Each kind reads its own values; the geometric law's true p stay its own field's.
    const std::string law = FileOf("law.txt", "# a law of three values\n0 0.5\n1,0.25\n\n2 0.25\n");
    struct KindCase {
        int kind;
        std::string values;
        std::vector<std::string> models;
    };
    const KindCase kinds[] = {
        {0, "rubbish", {}},
        {2, " 1.5 ; 1e3", {"poisson(1.5)", "poisson(1000)"}},
        {3, "0.2, 0.3", {"zigeom(0.2,0.3)"}},
        {4, "0.5, 0.2, 0.6;0.1,0.2,0.6", {"mixgeom(0.5,0.2,0.6)", "mixgeom(0.1,0.2,0.6)"}},
        {5, "  " + law + " ", {"pmf(" + law + ")"}},
    };
    for (const KindCase& c : kinds) {
        SCOPED_TRACE(c.values);
        runner.kind = c.kind;
        runner.typed = {{IDC_MODEL_VALUES, c.values}, {IDC_TRUE_PS, "0.45"}};
        runner.checks = {{IDC_EXACT_TAILS, true}, {IDC_ASYMPTOTIC, false}};
        dlg.m_truePs = {0.4};
        ASSERT_EQ(dlg.DoModal(), IDOK) << runner.failure.message;
        std::vector<std::string> texts;
        for (const TrueModel& m : dlg.m_models) texts.push_back(ModelText(m));
        EXPECT_EQ(texts, c.models);
        EXPECT_EQ(runner.beforeOk.Enabled(IDC_TRUE_PS), c.kind == 0);
        EXPECT_EQ(runner.beforeOk.Enabled(IDC_MODEL_VALUES), c.kind != 0);
        EXPECT_EQ(dlg.m_truePs, (std::vector<double>{c.kind == 0 ? 0.45 : 0.4}));
        EXPECT_TRUE(dlg.m_exactTails);
        EXPECT_FALSE(dlg.m_asymptoticCurves);
    }
    EXPECT_EQ(ModelProbability(dlg.m_models[0], 1), 0.25);
}

// What the new fields refuse, each with its message on its own field: values that are no model
// of the kind (the models' own domain messages, as sivrak-cli's words give them), a model twice,
// a pmf's file that cannot be read or that its reader refuses (naming the line), no statistic,
// a lambda that is no number and a statistic chosen twice.
TEST(SweepDialogTest, RefusesBadModelsAndStatistics) {
    const std::string negative = FileOf("negative.txt", "0 0.5\n1 -0.5\n2 1\n");
    const std::string missing = FileOf("gone.txt", "") + ".not-there";
    const std::string kNegBin =
        "Please enter the values (r, p) of each model, separated by commas, and the models "
        "separated by semicolons.";
    struct RefusalCase {
        int kind;
        std::string values, lambdas;
        bool pearson;
        int control;
        std::string message;
    };
    const RefusalCase cases[] = {
        {-1, "", "", true, IDC_MODEL_KIND, "Please choose a true model."},
        {1, "0, 0.4", "", true, IDC_MODEL_VALUES,
         "negbin(0,0.4): negbin's r must be a number above 0."},
        {1, "2, 1.5", "", true, IDC_MODEL_VALUES, "negbin(2,1.5): negbin's p must lie in (0, 1]."},
        {1, "2", "", true, IDC_MODEL_VALUES, kNegBin},
        {1, "2, 0.4;", "", true, IDC_MODEL_VALUES, kNegBin},
        {1, "2, 0,4", "", true, IDC_MODEL_VALUES, kNegBin},
        {1, "", "", true, IDC_MODEL_VALUES, kNegBin},
        {1, "2, 0.4; 2.0, 0.40", "", true, IDC_MODEL_VALUES,
         "Please enter each model once: negbin(2,0.4) is given twice."},
        {2, "abc", "", true, IDC_MODEL_VALUES,
         "Please enter the values (lambda) of each model, separated by commas, and the models "
         "separated by semicolons."},
        {2, "2e6", "", true, IDC_MODEL_VALUES,
         "poisson(2e+06): poisson's lambda must lie in (0, 1e6]."},
        {3, "1.5, 0.3", "", true, IDC_MODEL_VALUES,
         "zigeom(1.5,0.3): zigeom's pi must lie in [0, 1]."},
        {4, "0.5, 0.2, 0", "", true, IDC_MODEL_VALUES,
         "mixgeom(0.5,0.2,0): mixgeom's p1 and p2 must lie in [0.0001, 1]."},
        {5, " ", "", true, IDC_MODEL_VALUES,
         "Please enter the file of the probability mass function, or choose it with Browse...."},
        {5, missing, "", true, IDC_MODEL_VALUES,
         "Cannot open \"" + missing + "\": No such file or directory."},
        {5, negative, "", true, IDC_MODEL_VALUES,
         "\"" + negative + "\", line 2: the probability \"-0.5\" is negative."},
        {0, "", "", false, IDC_PEARSON, "Please choose at least one statistic."},
        {0, "", "0.5, abc", true, IDC_OTHER_LAMBDAS, "Please enter numbers separated by commas."},
        {0, "", "inf", true, IDC_OTHER_LAMBDAS, "Please enter finite numbers separated by commas."},
        {0, "", "0.5, 1", true, IDC_OTHER_LAMBDAS,
         "Please choose each statistic once: pearson is given twice."},
        {0, "", "0.5, 5e-1", false, IDC_OTHER_LAMBDAS,
         "Please choose each statistic once: 0.5 is given twice."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " | " + c.values + " | " + c.lambdas);
        SweepScript runner;
        runner.kind = c.kind;
        runner.typed = {{IDC_TRUE_PS, "0.4"},          {IDC_HYPOTHESES, "0.3"},
                        {IDC_SAMPLE_SIZES, "50"},      {IDC_LEVELS, "0.05"},
                        {IDC_REPETITIONS, "100"},      {IDC_MODEL_VALUES, c.values},
                        {IDC_OTHER_LAMBDAS, c.lambdas}};
        runner.checks = {{IDC_PEARSON, c.pearson}};
        CSweepDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(runner.failure.controlId, c.control);
        EXPECT_EQ(runner.failure.message, c.message);
    }
}

// Browse... asks for a file where the field points and puts the one chosen there, the kind then
// a pmf's; Cancel leaves both.
TEST(SweepDialogTest, BrowsePutsTheChosenFileInTheField) {
    const std::string law = FileOf("browsed.txt", "0 0.75\n1 0.25\n");
    ScriptedFiles files;
    SweepScript runner;
    runner.typed = {{IDC_MODEL_VALUES, "2, 0.4"}};
    runner.kind = 1;
    runner.pressed = {IDC_BROWSE};
    CSweepDlg dlg;
    dlg.m_truePs = {0.4};
    dlg.m_hypotheses = {0.3};
    dlg.m_sampleSizes = {50};
    dlg.m_alphas = {0.05};
    ASSERT_EQ(dlg.DoModal(), IDOK) << runner.failure.message;
    EXPECT_EQ(files.asked, (std::vector<std::string>{"Probability mass function | "}));
    EXPECT_EQ(dlg.m_modelKind, 1);
    EXPECT_EQ(ModelText(dlg.m_models.at(0)), "negbin(2,0.4)");

    files.answer = law;
    runner.kind = 0;
    ASSERT_EQ(dlg.DoModal(), IDOK) << runner.failure.message;
    EXPECT_FALSE(runner.beforeOk.Enabled(IDC_TRUE_PS));
    EXPECT_TRUE(runner.beforeOk.Enabled(IDC_MODEL_VALUES));
    EXPECT_EQ(dlg.m_modelKind, static_cast<int>(ModelKind::kPmf));
    EXPECT_EQ(dlg.m_modelValues, law);
    EXPECT_EQ(ModelText(dlg.m_models.at(0)), "pmf(" + law + ")");
    // Pressed again, it opens at the file the field names.
    runner.typed.clear();
    runner.kind.reset();
    ASSERT_EQ(dlg.DoModal(), IDOK) << runner.failure.message;
    EXPECT_EQ(files.asked.back(), "Probability mass function | " + law);
}
