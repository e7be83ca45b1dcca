// The Model commands: enabling, pages, what each leaves in the document, and what the dialogs
// are offered.
#include <gtest/gtest.h>

#include "doc_fixture.h"
#include "numerics/distributions/distributions.h"
#include "platform/progress.h"
#include "tests/common/doc_internals.h"

namespace {

struct Enabling {
    bool generate, plevels, power;
};

class CommandsTest : public DocTest {
  protected:
    void ExpectEnabling(const Enabling& e) {
        EXPECT_TRUE(Enabled(ID_MODEL_PARAMETERS));
        EXPECT_EQ(Enabled(ID_MODEL_GENERATESAMPLE), e.generate);
        EXPECT_EQ(Enabled(ID_MODEL_PLEVELS), e.plevels);
        EXPECT_EQ(Enabled(ID_MODEL_POWERFROMP), e.power);
        EXPECT_FALSE(Enabled(ID_FILE_NEW));
    }
};

TEST_F(CommandsTest, EnablingAndPagesOverARun) {
    EXPECT_EQ(doc.Page(), PAGE_NONE);
    ExpectEnabling({false, false, false});

    // Disabled commands do nothing: no dialog opens, nothing changes.
    Command(ID_MODEL_GENERATESAMPLE);
    Command(ID_MODEL_POWERFROMP);
    EXPECT_EQ(doc.LastSample(), nullptr);
    EXPECT_EQ(view.updates, 0);

    Parameters(1, "0.3", "50");
    EXPECT_EQ(doc.Page(), PAGE_NONE);
    ExpectEnabling({true, true, false});

    Command(ID_MODEL_GENERATESAMPLE);
    EXPECT_EQ(doc.Page(), PAGE_BAR_CHART);
    ExpectEnabling({true, true, false});

    PLevels("0.3", "20");
    EXPECT_EQ(doc.Page(), PAGE_PLEVELS);
    ExpectEnabling({true, true, true});

    Power("0.05", "50");
    EXPECT_EQ(doc.Page(), PAGE_POWER);

    // A new model keeps the earlier results, so Power stays available.
    Parameters(0, "0.6", "30");
    EXPECT_EQ(doc.Page(), PAGE_NONE);
    ExpectEnabling({true, true, true});
    EXPECT_EQ(view.updates, 5);
    EXPECT_TRUE(dialogs.answers.empty());
}

TEST_F(CommandsTest, ParametersBuildsTheModelAndDropsOnlyTheSample) {
    Parameters(0, "0.3", "50");
    ASSERT_NE(dynamic_cast<const BernullyGeom*>(doc.Model()), nullptr);
    EXPECT_EQ(doc.Model()->m_p, 0.3);
    EXPECT_EQ(doc.SampleSize(), 50);
    EXPECT_EQ(doc.LastSample(), nullptr);

    PLevels("0.4", "10");
    const ChiSquareTest* test = doc.LastTest();
    const double* pLevels = doc.PLevels();
    Parameters(1, "0.7", "80");
    ASSERT_NE(dynamic_cast<const ExpGeom*>(doc.Model()), nullptr);
    EXPECT_EQ(doc.LastSample(), nullptr);
    EXPECT_EQ(doc.LastTest(), test);
    EXPECT_EQ(doc.PLevels(), pLevels);
    EXPECT_EQ(doc.Hypothesis()->m_p, 0.4);
    EXPECT_EQ(doc.Repeats(), 10);
}

TEST_F(CommandsTest, CancelChangesNothing) {
    for (unsigned command : {ID_MODEL_PARAMETERS, ID_MODEL_PLEVELS, ID_MODEL_POWERFROMP}) {
        dialogs.answers.push_back({{}, {}, false});
        Command(command);
        if (command == ID_MODEL_PARAMETERS) {
            EXPECT_EQ(doc.Model(), nullptr);  // also when no model exists yet
            Parameters(0, "0.5", "40");
            PLevels("0.5", "5");
        }
        const std::string before = Save();
        const int updates = view.updates;
        dialogs.answers.push_back({{{IDC_PARAMETER, "0.9"}}, {}, false});
        Command(command);
        EXPECT_EQ(Save(), before);
        EXPECT_EQ(view.updates, updates);
    }
}

// What the dialogs are offered: the model's p and method, but the sample size only while a
// sample exists; p0 and count from the hypothesis, else the model's p; the power dialog always
// offers 0.05 and the document's sample size.
TEST_F(CommandsTest, DialogsOfferTheDocumentsValues) {
    Parameters(1, "0.3", "50");
    dialogs.answers.push_back({{}, {}, false});
    Command(ID_MODEL_PARAMETERS);
    dialogs.answers.push_back({{}, {}, false});
    Command(ID_MODEL_PLEVELS);
    Command(ID_MODEL_GENERATESAMPLE);
    dialogs.answers.push_back({{}, {}, false});
    Command(ID_MODEL_PARAMETERS);
    PLevels("0.25", "7");
    dialogs.answers.push_back({{}, {}, false});
    Command(ID_MODEL_PLEVELS);
    Power("0.1", "60");
    dialogs.answers.push_back({{}, {}, false});
    Command(ID_MODEL_PLEVELS);
    dialogs.answers.push_back({{}, {}, false});
    Command(ID_MODEL_POWERFROMP);

    struct Expected {
        const char* caption;
        int radio;  // -1: no radio group
        const char* parameter;
        int countId;
        const char* count;
    };
    const Expected expected[] = {
        {"Parameters of distribution", 0, "0.5", IDC_SAMPLE_SIZE, "100"},  // new document
        {"Parameters of distribution", 1, "0.3", IDC_SAMPLE_SIZE, "100"},  // no sample yet
        {"PLevels", -1, "0.3", IDC_COUNT, "100"},                          // model's p
        {"Parameters of distribution", 1, "0.3", IDC_SAMPLE_SIZE, "50"},   // after a sample
        {"PLevels", -1, "0.3", IDC_COUNT, "100"},
        {"PLevels", -1, "0.25", IDC_COUNT, "7"},  // the hypothesis
        {"Dialog", -1, "0.05", IDC_COUNT, "50"},
        {"PLevels", -1, "0.3", IDC_COUNT, "7"},   // after Power the hypothesis is the model
        {"Dialog", -1, "0.05", IDC_COUNT, "60"},  // 0.05 again; the size the study ran with
    };
    ASSERT_EQ(dialogs.shown.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("dialog " + std::to_string(i));
        const Shown& s = dialogs.shown[i];
        EXPECT_EQ(s.caption, expected[i].caption);
        if (expected[i].radio >= 0) {
            EXPECT_EQ(s.controls.RadioPosition(IDC_BERNULLY), expected[i].radio);
        }
        EXPECT_EQ(s.controls.Text(IDC_PARAMETER), expected[i].parameter);
        EXPECT_EQ(s.controls.Text(expected[i].countId), expected[i].count);
    }
}

TEST_F(CommandsTest, GenerateSampleTestsTheSampleAgainstItsModel) {
    Parameters(1, "0.3", "200");
    Command(ID_MODEL_GENERATESAMPLE);
    ASSERT_NE(doc.LastSample(), nullptr);
    EXPECT_EQ(doc.LastSample()->m_size, 200);
    EXPECT_GT(doc.LastSample()->m_classes, 1);
    ASSERT_NE(doc.LastTest(), nullptr);
    EXPECT_EQ(doc.LastTest()->m_sampleSize, 200);
    EXPECT_EQ(doc.PLevel(),
              1.0 - ChiSquareCdf(doc.LastTest()->Statistic(), doc.LastTest()->m_classes - 1));
    // The test is of the grouped classes: the counts still add to n, every group expects at
    // least 5, and the tail of a sample of p = 0.3 merges, so there are fewer groups than
    // classes and the degrees of freedom stated are the groups'.
    const ChiSquareTest& test = *doc.LastTest();
    int counted = 0;
    for (int g = 0; g < test.m_classes; ++g) {
        counted += test.m_observed[g];
        EXPECT_GE(200 * test.m_probabilities[g], kMinExpected) << "group " << g;
    }
    EXPECT_EQ(counted, 200);
    EXPECT_LT(test.m_classes, doc.LastSample()->m_classes);
    ASSERT_TRUE(doc.SingleTest().has_value());
    EXPECT_EQ(doc.SingleTest()->degreesOfFreedom, test.m_classes - 1);
    // The wait cursor shows while the sample is drawn, and is gone before the views update.
    EXPECT_EQ(cursor.shapes, (std::vector<HCURSOR>{CURSOR_WAIT, CURSOR_ARROW}));
    EXPECT_EQ(view.cursorAtUpdate.back(), CURSOR_ARROW);
}

// p = 1: every variate is 0, one class, one group, statistic 0, and with 0 degrees of freedom
// the p-level is 1.
TEST_F(CommandsTest, GenerateSampleAtPOne) {
    Parameters(0, "1", "30");
    Inside(doc).m_pLevel = 0.5;
    Command(ID_MODEL_GENERATESAMPLE);
    EXPECT_EQ(doc.LastSample()->m_classes, 1);
    EXPECT_EQ(doc.LastTest()->m_classes, 1);
    EXPECT_EQ(doc.LastTest()->Statistic(), 0.0);
    EXPECT_EQ(doc.PLevel(), 1.0);
}

TEST_F(CommandsTest, PLevelsResults) {
    Parameters(1, "0.3", "60");
    PLevels("0.35", "40");
    EXPECT_EQ(doc.Hypothesis()->m_p, 0.35);
    EXPECT_EQ(doc.Repeats(), 40);
    EXPECT_EQ(doc.LastSample()->m_size, 60);
    EXPECT_GT(doc.LastSample()->m_classes, 0);  // the last repetition's sample, tabulated
    ASSERT_NE(doc.LastTest(), nullptr);
    EXPECT_EQ(doc.PLevel(), 0.05);  // kept: only the power experiment sets it
    double g = 0.05;
    EXPECT_EQ(doc.PLevelCounts()[0], 0);
    EXPECT_EQ(doc.UniformCounts()[0], 0);
    for (int i = 1; i < GRID_POINTS; ++i, g += 0.05) {
        int below = 0;
        for (int j = 0; j < 40; ++j) below += doc.PLevels()[j] < g;
        EXPECT_EQ(doc.PLevelCounts()[i], below) << "level " << i;
        EXPECT_GE(doc.PLevelCounts()[i], doc.PLevelCounts()[i - 1]);
    }
    EXPECT_EQ(doc.PLevelCounts()[20], 40);  // every p-level is below 1.0000000000000002
    EXPECT_EQ(cursor.shapes, (std::vector<HCURSOR>{CURSOR_WAIT, CURSOR_ARROW}));
}

// The uniform counts truncate g * repeats + 0.5 with g the running sum of 0.05: the eleventh
// level is 0.5499999999999999, so with 10 repetitions entry 11 is 5, not 6.
TEST_F(CommandsTest, UniformCountsFollowTheRunningGrid) {
    Parameters(1, "0.5", "20");
    struct Case {
        const char* count;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"10", {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6, 7, 7, 8, 8, 9, 9, 10, 10}},
        {"100",
         {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100}},
    };
    for (const Case& c : cases) {
        PLevels("0.5", c.count);
        EXPECT_EQ(std::vector<int>(doc.UniformCounts(), doc.UniformCounts() + 21), c.expected);
    }
    PLevels("0.5", "50");
    EXPECT_EQ(doc.UniformCounts()[9], 22);
}

// With model p = 1 every sample is all zeros: one group whatever the hypothesis, p-level 0 in
// the p-level experiment (below every level) and a rejection at every point of the power curve,
// even at level 0.
TEST_F(CommandsTest, SingleGroupIsRejectedEverywhere) {
    Parameters(0, "1", "25");
    PLevels("0.5", "8");
    for (int j = 0; j < 8; ++j) EXPECT_EQ(doc.PLevels()[j], 0.0);
    for (int i = 1; i < GRID_POINTS; ++i) EXPECT_EQ(doc.PLevelCounts()[i], 8);
    Power("0", "25");
    for (int k = 0; k < GRID_POINTS; ++k) EXPECT_EQ(doc.Power()[k], 8) << "point " << k;
    EXPECT_EQ(doc.PLevel(), 0.0);
}

// At level 0 nothing but a single group rejects; at level 1 every test with a p-level below 1
// does. The model here is far from most of the grid, so the curve is high at its ends.
TEST_F(CommandsTest, PowerCurve) {
    Parameters(1, "0.5", "100");
    PLevels("0.2", "30");
    const double* pLevels = doc.PLevels();
    Power("0", "40");
    EXPECT_EQ(doc.SampleSize(), 40);  // the curve's size: the page and the report state it
    EXPECT_EQ(doc.LastSample()->m_size, 40);
    EXPECT_EQ(doc.Hypothesis()->m_p, 0.5);  // the model itself afterwards
    EXPECT_EQ(doc.PLevels(), pLevels);
    EXPECT_EQ(doc.PLevel(), 0.0);
    // h = 0: every class but the tail has probability 0, one group; h = 1: probability 1 at 0
    // and none elsewhere, one group. Both reject even at level 0.
    EXPECT_EQ(doc.Power()[0], 30);
    EXPECT_EQ(doc.Power()[20], 30);
    for (int k = 8; k <= 12; ++k) EXPECT_EQ(doc.Power()[k], 0) << "point " << k;

    Power("0.05", "100");
    EXPECT_EQ(doc.PLevel(), 0.05);
    EXPECT_LE(doc.Power()[10], 6);  // near the model, rejections only at about the level
    EXPECT_EQ(doc.Power()[2], 30);  // h = 0.1 is far from 0.5 with n = 100
    EXPECT_EQ(view.cursorAtUpdate.back(), CURSOR_WAIT);  // restored only after the update
    EXPECT_EQ(GetCursor(), CURSOR_ARROW);
}

// A study on the classic source is announced when it is expected to draw more uniforms than
// the stream's period: one per variate for the transform, 1/p per variate trial by trial. The
// long-period source has no period a study can reach.
TEST(StreamPeriodTest, WarnsBeyondThePeriodOfTheClassicSourceOnly) {
    const ExpGeom transform(0.5);
    const BernullyGeom trials(0.5);
    const struct {
        const GeomDistribution& model;
        double variates;
        bool warned;
    } cases[] = {
        {transform, kRandomPeriod, false},
        {transform, kRandomPeriod + 1, true},
        {trials, kRandomPeriod / 2, false},
        {trials, kRandomPeriod / 2 + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variates);
        EXPECT_EQ(!StreamPeriodWarning(RandomSourceKind::kClassic, c.model, c.variates).empty(),
                  c.warned);
        EXPECT_EQ(StreamPeriodWarning(RandomSourceKind::kPhilox, c.model, c.variates * 1e9), "");
    }
}

// Trial by trial at p = 1e-4 the classic source's period is passed after some 1000 samples;
// on the long-period source a study of more than 2^32 draws runs through, its progress rising to
// the end, with no warning, and takes a substream a sample. (Some 5e9 draws: a second or two in
// an optimised build, too long for the sanitizers' unoptimised one.)
TEST_F(CommandsTest, LongPeriodStudyBeyond2To32DrawsRunsWithoutWarning) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "some 5e9 draws";
#endif
    class Rising : public ProgressSink {
      public:
        bool OnProgress(long long done, long long total) override {
            rising = rising && done >= last && done <= total;
            last = done;
            this->total = total;
            return true;
        }
        bool rising = true;
        long long last = 0, total = -1;
    } progress;
    {
        const ScopedHook<ProgressSink> following(&progress);
        doc.SeedSources(7);
        doc.SelectSource(RandomSourceKind::kPhilox);
        Parameters(0, "0.0001", "100");
        PLevels("0.0001", "4400");  // 440,000 variates, 10,000 draws each
    }
    EXPECT_GT(ExpectedUniforms(*doc.Model(), 440000.0), 4294967296.0);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(progress.rising);
    EXPECT_EQ(progress.last, progress.total);
    EXPECT_EQ(doc.LongPeriodStream(), PhiloxStream(7, 4400));
    EXPECT_EQ(doc.Page(), PAGE_PLEVELS);
}

// A page made by a study that outgrew the classic source's period keeps the warning the study
// gave, for the page and its numbers to state; the next page made without one has none.
TEST_F(CommandsTest, APageKeepsThePeriodWarningOfItsExperiment) {
    doc.SeedSources(7);
    Parameters(0, "0.0001", "100");
    PLevels("0.0001", "1100");  // 110,000 variates, 10,000 draws each
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(doc.Warning(), messages.messages[0]);
    EXPECT_EQ(doc.Warning().rfind("This experiment draws about 1.1e+09 random numbers", 0), 0u);
    Command(ID_MODEL_GENERATESAMPLE);
    EXPECT_EQ(doc.Page(), PAGE_BAR_CHART);
    EXPECT_EQ(doc.Warning(), "");
    PLevels("0.0001", "1100");
    EXPECT_NE(doc.Warning(), "");
    Parameters(0, "0.3", "100");
    EXPECT_EQ(doc.Warning(), "");
}

}  // namespace
