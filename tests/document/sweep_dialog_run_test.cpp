// The window's sweep against sivrak-cli's: the same choices made in the dialog and given as the
// command line's words give the page the same CSV, byte for byte, and the next dialog offers
// them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "doc_fixture.h"
#include "view/page_csv.h"

namespace {

// Each case states one sweep twice, once as dialog choices and once as sivrak-cli's words, and the
// two must be changed together. AnswerOf turns the first form into a scripted answer, which the
// test plays through the sweep command before comparing the CSV of the shown page with what the
// command line prints. The dialog is then opened once more and cancelled, to read what it offers.
// All cases share one document, so each sets the seed, source and parameters again before its
// sweep.
struct SameSweep {
    const char* what;
    RandomSourceKind source;
    int kind;  // the dialog's position of the true model's kind
    std::string truePs, values, lambdas;
    // One flag for each check box from IDC_PEARSON on, in the order of the control ids. The cases
    // pair position 0 with pearson, 1 with log-likelihood, 4 with neyman and 5 with cressie-read.
    std::array<bool, 6> named;
    bool asymptotic, exactTails;
    // Position of the radio button: 0 rejects, 1 accepts and 2 excludes untestable samples. Cases
    // with 0 give the command line no --untestable option.
    int rule;
    std::string cli;  // sivrak-cli's options and the sweep's step, after its parameters step
    // This default has to match the 0.3,0.4 in the test's `lists`. A case with other hypotheses
    // spells out its whole sweep step instead.
    std::string p0s = "0.3, 0.4";
    std::string nulls = "0";  // the size correction's null samples
};

// The dialog's answer for `c`.
Answer AnswerOf(const SameSweep& c) {
    // Every choice is set, even the empty and unchecked ones, because the dialog opens with the
    // previous case's choices and any left out would carry over. Sizes, levels and repetitions are
    // the same for all cases and must equal those in the command lines.
    Answer answer{{{IDC_TRUE_PS, c.truePs},
                   {IDC_MODEL_VALUES, c.values},
                   {IDC_HYPOTHESES, c.p0s},
                   {IDC_SAMPLE_SIZES, "30, 60"},
                   {IDC_LEVELS, "0.01, 0.05"},
                   {IDC_REPETITIONS, "200"},
                   {IDC_OTHER_LAMBDAS, c.lambdas},
                   {IDC_SIZE_CORRECT, c.nulls}},
                  {},
                  true,
                  {{IDC_UNTESTABLE_REJECT, c.rule}},
                  {{IDC_ASYMPTOTIC, c.asymptotic}, {IDC_EXACT_TAILS, c.exactTails}},
                  {{IDC_MODEL_KIND, c.kind}}};
    // Relies on the six check boxes having consecutive ids.
    for (int i = 0; i < 6; ++i) answer.checks.push_back({IDC_PEARSON + i, c.named[i]});
    return answer;
}

class SweepDialogRunTest : public DocTest {};

TEST_F(SweepDialogRunTest, DialogSweepIsTheCommandLinesSweep) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "sweep_dialog_run_test";
    std::filesystem::create_directories(folder);
    const std::string law = (folder / "law.txt").string();
    // The temporary stream closes at the end of this statement, so the law is wholly on disk
    // before either side reads it. Its probabilities add up to 1.
    std::ofstream(law) << "0 0.2\n1 0.3\n2 0.25\n3 0.15\n4 0.1\n";
    const std::string lists = " 0.3,0.4 30,60 0.01,0.05 200";
    const SameSweep cases[] = {
        {"geometric, three statistics, exact tails",
         RandomSourceKind::kPhilox,
         0,
         "0.35, 0.45",
         "",
         "0.5",
         {true, false, false, false, true, false},
         true,
         true,
         0,
         "--source philox --seed 7 --statistic pearson,neyman,0.5 --exact-tails "
         "--asymptotic-curves parameters exponential 0.4 100 sweep-p 0.35,0.45" +
             lists},
        {"negative binomial laws, G^2 alone",
         RandomSourceKind::kPhilox,
         1,
         "0.4",
         "2, 0.4; 0.5, 0.25",
         "",
         {false, true, false, false, false, false},
         false,
         false,
         0,
         "--source philox --seed 7 --statistic log-likelihood parameters exponential 0.4 100 "
         "sweep-models 'negbin(2,0.4),negbin(0.5,0.25)'" +
             lists},
        {"a pmf's file on the classic source, untestable accepted",
         RandomSourceKind::kClassic,
         5,
         "0.4",
         law,
         "-1.5",
         {true, false, false, false, false, true},
         false,
         false,
         1,
         "--seed 7 --untestable accept --statistic pearson,cressie-read,-1.5 parameters "
         "exponential 0.4 100 sweep-models 'pmf(" +
             law + ")'" + lists},
        {"p estimated beside p0 given, two statistics",
         RandomSourceKind::kClassic,
         0,
         "0.35",
         "",
         "",
         {true, true, false, false, false, false},
         false,
         false,
         2,
         "--seed 7 --untestable exclude --statistic pearson,log-likelihood parameters "
         "exponential 0.4 100 sweep-p 0.35 0.3,ml,grouped 30,60 0.01,0.05 200",
         "0.3, ml, grouped"},
        {"size-corrected on the long-period source, p0 given and estimated",
         RandomSourceKind::kPhilox,
         0,
         "0.35, 0.45",
         "",
         "",
         {true, false, false, false, false, true},
         false,
         false,
         0,
         "--source philox --seed 7 --size-correct 300 --statistic pearson,cressie-read "
         "parameters exponential 0.4 100 sweep-p 0.35,0.45 0.3,ml 30,60 0.01,0.05 200",
         "0.3, ml",
         "300"},
    };
    for (const SameSweep& c : cases) {
        SCOPED_TRACE(c.what);
        // Matches --seed 7. Without seeding again, a case would draw on from where the one before
        // stopped, while each command line starts afresh.
        doc.SeedSources(7);
        doc.SelectSource(c.source);
        Parameters(1, "0.4", "100");
        dialogs.answers.push_back(AnswerOf(c));
        // Cleared after the setup, so that the comparison below sees only the sweep's own
        // messages. For the last case the product is 10,800,000, shown as 1.1e+07.
        messages.messages.clear();
        Command(ID_MODEL_SWEEP);
        ASSERT_TRUE(doc.Sweep().has_value());
        // The bootstraps of ml are told before they start: 2 true p x (30 + 60) x 200 x 300.
        EXPECT_EQ(messages.messages,
                  c.nulls == "0" ? std::vector<std::string>{}
                                 : std::vector<std::string>{
                                       "The bootstrap of p estimated draws 1.1e+07 values (R x "
                                       "B x n over the sweep, B = 300 samples for each sample). "
                                       "Cancel in the progress window stops it."});
        EXPECT_EQ(doc.Sweep()->asymptoticCurves, c.asymptotic);
        std::string csv, error;
        ASSERT_TRUE(PageCsv(doc.ShownPage(), csv, error)) << error;
        const std::string cli = CliOutput(c.cli);
        // Stops here with the command line in the output, rather than reporting a mismatch against
        // an empty CSV.
        ASSERT_FALSE(cli.empty()) << c.cli;
        EXPECT_EQ(csv, cli);

        // The next dialog offers the same choices.
        dialogs.answers.push_back({{}, {}, false});
        // The empty answer types nothing and cancels, so the controls show what the document
        // remembered and no new sweep runs.
        Command(ID_MODEL_SWEEP);
        const DialogControls& shown = dialogs.shown.back().controls;
        EXPECT_EQ(shown.ComboIndex(IDC_MODEL_KIND), c.kind);
        EXPECT_EQ(shown.Text(IDC_MODEL_VALUES), c.values);
        // The text is rebuilt from the parsed list, so a case must write its hypotheses as the
        // dialog does, such as "0.3, ml" with a space after the comma.
        EXPECT_EQ(shown.Text(IDC_HYPOTHESES), c.p0s);
        EXPECT_EQ(shown.Text(IDC_SIZE_CORRECT), c.nulls);
        EXPECT_EQ(shown.Text(IDC_OTHER_LAMBDAS), c.lambdas);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(shown.Checked(IDC_PEARSON + i), c.named[i]) << i;
        EXPECT_EQ(shown.Checked(IDC_ASYMPTOTIC), c.asymptotic);
        EXPECT_EQ(shown.Checked(IDC_EXACT_TAILS), c.exactTails);
    }
}

}  // namespace
