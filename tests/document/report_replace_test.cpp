// What opening a report leaves of the study before it: a report with a model block starts the
// study afresh, so that a saved report never states results its own model did not produce; one
// without changes what it carries and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "doc_fixture.h"

namespace {

using ReportReplaceTest = DocTest;

const char kModel[] = "p = 0.300000\r\nMethod of modelling: exponential\r\nSample size = 100\r\n";

// A report of p = 0.3, n = 100 cut after its header, opened over a study of p = 0.7 with 30
// p-levels and a power curve: none of that study is saved with it.
TEST_F(ReportReplaceTest, AModelBlockDropsTheResultsBefore) {
    for (const char* page : {"Plevels", "Power", "Bar Chart"}) {
        SCOPED_TRACE(page);
        Parameters(0, "0.7", "40");
        PLevels("0.7", "30");
        Power("0.01", "40");
        Command(ID_MODEL_GENERATESAMPLE);
        ASSERT_NE(doc.Power(), nullptr);
        const std::string header = std::string("Page: ") + page + "\r\n" + kModel;
        ASSERT_TRUE(Read(header));
        EXPECT_EQ(Save(), header + "\r\nResults:\r\n\r\n");
        EXPECT_EQ(doc.Hypothesis(), nullptr);
        EXPECT_EQ(doc.PLevels(), nullptr);
        EXPECT_EQ(doc.Power(), nullptr);
        EXPECT_EQ(doc.LastTest(), nullptr);
        EXPECT_FALSE(doc.SingleTest().has_value());
        EXPECT_EQ(doc.PLevel(), kDefaultLevel);
        EXPECT_EQ(doc.LastSample()->m_classes, 0);
        EXPECT_FALSE(Enabled(ID_MODEL_POWERFROMP));
    }

    // A power block now needs the report's own p-levels: the study's are gone.
    EXPECT_FALSE(Read(std::string("Page: Power\r\n") + kModel +
                      "Size of array of powers = 21\r\nprobability level = 0.05\r\n"));
    EXPECT_NE(messages.messages.back().find("the power results need a number of p-levels"),
              std::string::npos)
        << messages.messages.back();
}

// Without a model block a report adds to the study what it carries: its hypothesis and
// p-levels here, and the power curve stays with its level.
TEST_F(ReportReplaceTest, WithoutAModelBlockTheRestStays) {
    Parameters(1, "1", "50");
    PLevels("1", "20");
    Power("0.01", "50");
    ASSERT_TRUE(
        Read("Page: Power\r\nHypothesis with p0 = 0.5\r\nSize of array of plevels = 9\r\n"));
    EXPECT_EQ(doc.Repeats(), 9);
    ASSERT_NE(doc.Power(), nullptr);
    EXPECT_EQ(doc.PowerRepeats(), 20);
    EXPECT_EQ(doc.PLevel(), 0.01);
}

}  // namespace
