// The p-levels' dialog with p estimated: its list of hypotheses both ways, the p0 field that
// only p0 given takes, and the page and report it makes, which are sivrak-cli's for the same
// words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "doc_fixture.h"
#include "view/page_csv.h"

namespace {

class PLevelsDialogTest : public DocTest {
  protected:
    void PLevelsOf(const std::string& p0, const std::string& count, int hypothesis) {
        dialogs.answers.push_back({{{IDC_PARAMETER, p0}, {IDC_COUNT, count}},
                                   {},
                                   true,
                                   {},
                                   {},
                                   {{IDC_PLEVELS_HYPOTHESIS, hypothesis}}});
        Command(ID_MODEL_PLEVELS);
    }
};

TEST_F(PLevelsDialogTest, OffersTheHypothesisAndReadsP0OnlyWhenGiven) {
    Parameters(1, "0.4", "50");
    // A p0 that is no number is not read for an estimate: the field takes no input then.
    PLevelsOf("abc", "40", 1);
    const DialogControls& first = dialogs.shown.back().controls;
    EXPECT_EQ(first.ComboItems(IDC_PLEVELS_HYPOTHESIS),
              (std::vector<std::string>{"p0 given", "p estimated by maximum likelihood",
                                        "p estimated from the grouped likelihood"}));
    EXPECT_EQ(first.ComboIndex(IDC_PLEVELS_HYPOTHESIS), 0);
    EXPECT_TRUE(first.Enabled(IDC_PARAMETER));
    EXPECT_EQ(doc.HypothesisKind(), Hypothesis::kMaxLikelihood);
    EXPECT_EQ(doc.Repeats(), 40);
    EXPECT_EQ(doc.Page(), PAGE_PLEVELS);

    struct Step {
        int hypothesis;
        Hypothesis kind;
        double p0;  // the study's hypothesis p afterwards: the model's for an estimate
    };
    const Step steps[] = {{2, Hypothesis::kGrouped, 0.4},
                          {0, Hypothesis::kP0Given, 0.3},
                          {1, Hypothesis::kMaxLikelihood, 0.4}};
    int offered = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hypothesis);
        PLevelsOf("0.3", "30", s.hypothesis);
        const DialogControls& shown = dialogs.shown.back().controls;
        EXPECT_EQ(shown.ComboIndex(IDC_PLEVELS_HYPOTHESIS), offered);
        EXPECT_EQ(shown.Enabled(IDC_PARAMETER), offered == 0);
        EXPECT_EQ(doc.HypothesisKind(), s.kind);
        ASSERT_NE(doc.Hypothesis(), nullptr);
        EXPECT_EQ(doc.Hypothesis()->m_p, s.p0);
        offered = s.hypothesis;
    }
}

// The dialog's p-levels with p estimated are sivrak-cli's `plevels ml` (and `grouped`): the
// same page, as its CSV, and the same report.
TEST_F(PLevelsDialogTest, EstimatedPLevelsAreTheCommandLines) {
    const std::string report =
        (std::filesystem::path(::testing::TempDir()) / "plevels_dialog_report.txt").string();
    for (const auto& [position, word] : {std::pair{1, "ml"}, std::pair{2, "grouped"}}) {
        SCOPED_TRACE(word);
        doc.SeedSources(7);
        doc.SelectSource(RandomSourceKind::kClassic);
        Parameters(1, "0.4", "100");
        PLevelsOf("0.4", "200", position);
        std::string csv, error;
        ASSERT_TRUE(PageCsv(doc.ShownPage(), csv, error)) << error;
        EXPECT_EQ(csv, CliOutput(std::string("--seed 7 parameters exponential 0.4 100 plevels ") +
                                 word + " 200 export - save " + report));
        std::ostringstream saved;
        saved << std::ifstream(report, std::ios::binary).rdbuf();
        EXPECT_EQ(Save(), saved.str());
        EXPECT_NE(csv.find(position == 1 ? "p estimated by maximum likelihood"
                                         : "p estimated from the grouped likelihood"),
                  std::string::npos);
    }
}

}  // namespace
