// The window's sweep against sivrak-cli's: the same choices made in the dialog and given as the
// command line's words give the page the same CSV, byte for byte, and the next dialog offers
// them again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "doc_fixture.h"
#include "view/page_csv.h"

namespace {

// What sivrak-cli writes on standard output for `args`.
std::string CliOutput(const std::string& args) {
    const std::string command = std::string(SIVRAK_CLI) + " " + args + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

struct SameSweep {
    const char* what;
    RandomSourceKind source;
    int kind;  // the dialog's position of the true model's kind
    std::string truePs, values, lambdas;
    std::array<bool, 6> named;
    bool asymptotic, exactTails;
    int rule;
    std::string cli;  // sivrak-cli's options and the sweep's step, after its parameters step
};

// The dialog's answer for `c`.
Answer AnswerOf(const SameSweep& c) {
    Answer answer{{{IDC_TRUE_PS, c.truePs},
                   {IDC_MODEL_VALUES, c.values},
                   {IDC_HYPOTHESES, "0.3, 0.4"},
                   {IDC_SAMPLE_SIZES, "30, 60"},
                   {IDC_LEVELS, "0.01, 0.05"},
                   {IDC_REPETITIONS, "200"},
                   {IDC_OTHER_LAMBDAS, c.lambdas}},
                  {},
                  true,
                  {{IDC_UNTESTABLE_REJECT, c.rule}},
                  {{IDC_ASYMPTOTIC, c.asymptotic}, {IDC_EXACT_TAILS, c.exactTails}},
                  {{IDC_MODEL_KIND, c.kind}}};
    for (int i = 0; i < 6; ++i) answer.checks.push_back({IDC_PEARSON + i, c.named[i]});
    return answer;
}

class SweepDialogRunTest : public DocTest {};

TEST_F(SweepDialogRunTest, DialogSweepIsTheCommandLinesSweep) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "sweep_dialog_run_test";
    std::filesystem::create_directories(folder);
    const std::string law = (folder / "law.txt").string();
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
    };
    for (const SameSweep& c : cases) {
        SCOPED_TRACE(c.what);
        doc.SeedSources(7);
        doc.SelectSource(c.source);
        Parameters(1, "0.4", "100");
        dialogs.answers.push_back(AnswerOf(c));
        Command(ID_MODEL_SWEEP);
        ASSERT_TRUE(doc.Sweep().has_value());
        EXPECT_EQ(doc.Sweep()->asymptoticCurves, c.asymptotic);
        std::string csv, error;
        ASSERT_TRUE(PageCsv(doc.ShownPage(), csv, error)) << error;
        const std::string cli = CliOutput(c.cli);
        ASSERT_FALSE(cli.empty()) << c.cli;
        EXPECT_EQ(csv, cli);

        // The next dialog offers the same choices.
        dialogs.answers.push_back({{}, {}, false});
        Command(ID_MODEL_SWEEP);
        const DialogControls& shown = dialogs.shown.back().controls;
        EXPECT_EQ(shown.ComboIndex(IDC_MODEL_KIND), c.kind);
        EXPECT_EQ(shown.Text(IDC_MODEL_VALUES), c.values);
        EXPECT_EQ(shown.Text(IDC_OTHER_LAMBDAS), c.lambdas);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(shown.Checked(IDC_PEARSON + i), c.named[i]) << i;
        EXPECT_EQ(shown.Checked(IDC_ASYMPTOTIC), c.asymptotic);
        EXPECT_EQ(shown.Checked(IDC_EXACT_TAILS), c.exactTails);
    }
}

}  // namespace
