// The power against sample size from the window: its dialog, what it leaves in the document,
// what the next dialog offers, and a stop that leaves nothing behind.
#include <gtest/gtest.h>

#include "doc_fixture.h"
#include "platform/progress.h"

namespace {

class SweepCommandTest : public DocTest {
  protected:
    // Runs the sweep with these lists; the rule by its position (rejections, acceptances, left
    // out).
    void Sweep(const std::string& truePs, const std::string& p0s, const std::string& sizes,
               const std::string& alphas, const std::string& repeats, int rule = 0) {
        dialogs.answers.push_back({{{IDC_TRUE_PS, truePs},
                                    {IDC_HYPOTHESES, p0s},
                                    {IDC_SAMPLE_SIZES, sizes},
                                    {IDC_LEVELS, alphas},
                                    {IDC_REPETITIONS, repeats}},
                                   {},
                                   true,
                                   {{IDC_UNTESTABLE_REJECT, rule}}});
        Command(ID_MODEL_SWEEP);
    }
    const DialogControls& LastShown() { return dialogs.shown.back().controls; }
};

TEST_F(SweepCommandTest, RunsFromItsDialogAndOffersItsListsAgain) {
    EXPECT_FALSE(Enabled(ID_MODEL_SWEEP));
    Parameters(1, "0.4", "50");
    ASSERT_TRUE(Enabled(ID_MODEL_SWEEP));
    PLevels("0.4", "20");
    const int updates = view.updates;

    Sweep("0.4", "0.3", "20, 40", "0.05, 0.1", "300", 2);
    EXPECT_EQ(dialogs.shown.back().caption, "Power against Sample Size");
    EXPECT_EQ(LastShown().Text(IDC_TRUE_PS), "0.4");  // the model's p
    ASSERT_TRUE(doc.Sweep().has_value());
    EXPECT_EQ(view.updates, updates + 1);
    // It shows over the page, which stays the page of the report.
    EXPECT_EQ(doc.Page(), PAGE_PLEVELS);
    EXPECT_EQ(doc.Sweep()->rule, UntestableRule::kExclude);
    EXPECT_EQ(doc.Sweep()->method, "exponential");
    const std::vector<SweepRow>& rows = doc.Sweep()->rows;
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); i += 2) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].p, 0.4);
        EXPECT_EQ(rows[i].sampleSize, i == 0 ? 20 : 40);
        EXPECT_EQ(rows[i].alpha, 0.05);
        EXPECT_EQ(rows[i + 1].alpha, 0.1);
        EXPECT_EQ(rows[i].repeats, 300);
        // Both levels decide on the same samples: the wider one rejects every one the narrower
        // does.
        EXPECT_LE(rows[i].rejections, rows[i + 1].rejections);
        EXPECT_EQ(rows[i].untestable, rows[i + 1].untestable);
    }

    // The next dialog offers what was typed; the true p follows the model while it was the
    // model's own.
    Parameters(1, "0.6", "50");
    EXPECT_FALSE(doc.Sweep().has_value());
    Sweep("0.5, 0.6", "0.3", "20", "0.05", "10");
    const DialogControls& second = LastShown();
    EXPECT_EQ(second.Text(IDC_TRUE_PS), "0.6");
    EXPECT_EQ(second.Text(IDC_HYPOTHESES), "0.3");
    EXPECT_EQ(second.Text(IDC_SAMPLE_SIZES), "20, 40");
    EXPECT_EQ(second.Text(IDC_LEVELS), "0.05, 0.1");
    EXPECT_EQ(second.Text(IDC_REPETITIONS), "300");
    EXPECT_EQ(second.RadioPosition(IDC_UNTESTABLE_REJECT), 2);
    ASSERT_TRUE(doc.Sweep().has_value());
    ASSERT_EQ(doc.Sweep()->rows.size(), 2u);
    EXPECT_EQ(doc.Sweep()->rows[0].p, 0.5);
    EXPECT_EQ(doc.Sweep()->rule, UntestableRule::kReject);

    // A typed list of true p stays, whatever the model.
    Parameters(0, "0.2", "50");
    dialogs.answers.push_back({{}, {}, false});
    Command(ID_MODEL_SWEEP);
    EXPECT_EQ(LastShown().Text(IDC_TRUE_PS), "0.5, 0.6");
    EXPECT_FALSE(doc.Sweep().has_value());  // Cancel runs nothing
}

class StopAtFirst : public ProgressSink {
  public:
    bool OnProgress(long long, long long) override { return false; }
};

// A stopped sweep leaves the table shown and the source as they were, so the next run gives
// what it would have given.
TEST_F(SweepCommandTest, StoppedSweepLeavesNothingBehind) {
    Parameters(0, "0.3", "40");
    Sweep("0.3", "0.5", "40", "0.05", "50");
    const std::vector<SweepRow> shown = doc.Sweep()->rows;
    const StudyStream before = doc.Stream();

    StopAtFirst stop;
    {
        const ScopedHook<ProgressSink> stopping(&stop);
        dialogs.answers.push_back({{{IDC_REPETITIONS, "5000"}}, {}, true});
        EXPECT_THROW(Command(ID_MODEL_SWEEP), CExperimentCancelled);
    }
    EXPECT_EQ(doc.Stream(), before);
    ASSERT_TRUE(doc.Sweep().has_value());
    EXPECT_EQ(doc.Sweep()->rows.size(), shown.size());
    EXPECT_EQ(doc.Sweep()->rows[0].rejections, shown[0].rejections);
    EXPECT_EQ(doc.Sweep()->rows[0].repeats, 50);
}

}  // namespace
