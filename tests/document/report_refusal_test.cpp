// The report's refusals: values that cannot work, files that are no report, damaged test and
// source lines. Each names the line, and the document stays exactly as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "doc_fixture.h"
#include "platform/file_io.h"

namespace {

using ReportRefusalTest = DocTest;

// Reports whose values cannot work are refused whole, with a message naming the line, and the
// document stays exactly as it was.
TEST_F(ReportRefusalTest, RefusesValuesThatCannotWork) {
    const std::string powerHead =
        "Page: Power\r\np = 0.5\r\nx\r\nSample size = 10\r\nHypothesis with p0 = 0.5\r\n"
        "Size of array of plevels = 3\r\nSize of array of powers = 21\r\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"Page: None\r\np = 0.000000\r\n",
         "line 2 (\"p = 0.000000\"): the model parameter p must lie between 0.0001 and 1."},
        // Below the smallest p the dialog takes, however near 0 or 0.0001.
        {"Page: None\r\np = 0.000099\r\n", "the model parameter p must lie between 0.0001 and 1"},
        {"Page: None\r\np = 1e-300\r\n", "the model parameter p must lie between 0.0001 and 1"},
        {"Page: None\r\np = 1.5\r\n", "the model parameter p must lie between 0.0001 and 1"},
        {"Page: None\r\np = nan\r\n", "the model parameter p must lie between 0.0001 and 1"},
        {"Page: None\r\np = abc\r\n", "line 2 (\"p = abc\"): the model parameter p is not"},
        {"Page: None\r\np = 0.5\r\nMethod of modelling: bernully\r\nSample size = 0\r\n",
         "line 4 (\"Sample size = 0\"): the sample size must lie between 1 and 10000000."},
        {"Page: None\r\np = 0.5\r\nbernully\r\nSample size = 10000001\r\n",
         "the sample size must lie between 1 and 10000000"},
        {"Page: None\r\np = 0.5\r\nbernully\r\nSample size = 99999999999\r\n",
         "line 4 (\"Sample size = 99999999999\"): the sample size must lie between 1 and "
         "10000000."},
        {"Page: None\r\np = 0.5\r\nbernully\r\n", "the report gives no readable sample size"},
        {"Page: Plevels\r\nHypothesis with p0 = 0.5\r\nSize of array of plevels = 10\r\n",
         "line 2 (\"Hypothesis with p0 = 0.5\"): a hypothesis needs a model"},
        {"Page: None\r\np = 0.5\r\nx\r\nSample size = 10\r\nHypothesis with p0 = 1.2\r\n",
         "line 5 (\"Hypothesis with p0 = 1.2\"): the hypothesised parameter p0 must be a number "
         "between 0 and 1."},
        {"Page: None\r\np = 0.5\r\nx\r\nSample size = 10\r\nHypothesis with p0 = ?\r\n",
         "the hypothesised parameter p0 must be a number between 0 and 1"},
        {"Page: None\r\np = 0.5\r\nx\r\nSample size = 10\r\nHypothesis with p0 = 0.5\r\n"
         "Size of array of plevels = -3\r\n",
         "line 6 (\"Size of array of plevels = -3\"): the number of p-levels must lie between "
         "1 and 10000000."},
        {"Page: None\r\np = 0.5\r\nx\r\nSample size = 10\r\nHypothesis with p0 = 0.5\r\n",
         "the report gives no readable number of p-levels"},
        {"Page: None\r\np = 0.5\r\nx\r\nSample size = 10\r\nHypothesis with p0 = 0.5\r\n"
         "Size of array of plevels = -99999999999\r\n",
         "the number of p-levels must lie between 1 and 10000000"},
        {powerHead + "probability level = nan\r\n",
         "line 8 (\"probability level = nan\"): the probability level must be a number between "
         "0 and 1."},
        {powerHead + "probability level = -inf\r\n", "the probability level must be a number"},
        {powerHead + "probability level = 7\r\n", "the probability level must be a number"},
        {"Page: Power\r\nSize of array of powers = 21\r\nprobability level = 0.05\r\n",
         "line 2 (\"Size of array of powers = 21\"): the power results need a number of "
         "p-levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CSivrakDoc fresh;
        const std::string before = [&] {
            CArchive ar;
            fresh.Serialize(ar);
            return ar.Bytes();
        }();
        CArchive in(c.text);
        try {
            fresh.Serialize(in);
            ADD_FAILURE() << "accepted";
        } catch (const CArchiveException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        CArchive after;
        fresh.Serialize(after);
        EXPECT_EQ(after.Bytes(), before);
        EXPECT_EQ(fresh.Model(), nullptr);
        EXPECT_EQ(fresh.SampleSize(), 0);
    }
}

// A refused report leaves a document that already holds results exactly as it was, and a
// model set by Parameters (no sample yet) still takes a hypothesis block.
TEST_F(ReportRefusalTest, RefusalKeepsAFullDocument) {
    Parameters(1, "0.3", "50");
    PLevels("0.35", "12");
    Power("0.1", "50");
    const std::string before = Save();
    const double* pLevels = doc.PLevels();
    EXPECT_FALSE(
        Read("Page: Bar Chart\r\np = 0.4\r\nexponential\r\nSample size = 20\r\n"
             "Hypothesis with p0 = -1\r\n"));
    EXPECT_EQ(Save(), before);
    EXPECT_EQ(doc.PLevels(), pLevels);

    Parameters(0, "0.5", "20");
    ASSERT_EQ(doc.LastSample(), nullptr);
    EXPECT_TRUE(
        Read("Page: Plevels\r\nHypothesis with p0 = 0.5\r\nSize of array of "
             "plevels = 6\r\n"));
    EXPECT_EQ(doc.Repeats(), 6);
    EXPECT_EQ(doc.LastSample()->m_size, 20);
    EXPECT_EQ(doc.Page(), PAGE_PLEVELS);
}

TEST_F(ReportRefusalTest, DamagedTestLinesAreRefused) {
    const std::string head =
        "Page: Bar Chart\r\np = 0.500000\r\nMethod of modelling: bernully\r\n"
        "Sample size = 100\r\n\r\nResults:\r\n\r\n";
    struct Case {
        const char* results;
        const char* message;
    };
    const Case cases[] = {
        {"Chi Square = -1.0\r\nDegree of freedom = 4\r\nplevel = 0.5\r\n",
         "line 8 (\"Chi Square = -1.0\"): the chi-square statistic must be a number of at least "
         "0."},
        {"Chi Square = x\r\n", "the chi-square statistic must be a number of at least 0"},
        {"Chi Square = 1.5\r\n", "line 8 (\"Chi Square = 1.5\"): \"Degree of freedom = \" must"},
        {"Chi Square = 1.5\r\nplevel = 0.5\r\nDegree of freedom = 4\r\n",
         "line 9 (\"plevel = 0.5\"): \"Degree of freedom = \" must follow with a whole number"},
        {"Chi Square = 1.5\r\nDegree of freedom = -2\r\nplevel = 0.5\r\n",
         "line 9 (\"Degree of freedom = -2\")"},
        {"Chi Square = 1.5\r\nDegree of freedom = 2\r\n",
         "line 9 (\"Degree of freedom = 2\"): \"plevel = \" must follow with a number between 0 "
         "and 1."},
        {"Chi Square = 1.5\r\nDegree of freedom = 2\r\nplevel = 1.5\r\n",
         "line 10 (\"plevel = 1.5\")"},
    };
    Parameters(0, "0.3", "40");
    Command(ID_MODEL_GENERATESAMPLE);
    const std::string before = Save();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.results);
        messages.messages.clear();
        EXPECT_FALSE(Read(head + c.results));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].find(c.message), std::string::npos) << messages.messages[0];
        EXPECT_EQ(Save(), before);
    }
}

// A file that is not a report is refused before it can become the document's file; an empty
// file still changes nothing.
TEST_F(ReportRefusalTest, OpeningAFileThatIsNoReportIsRefused) {
    Parameters(1, "0.3", "50");
    const std::string before = Save();
    std::string noise(3000, '\0');
    unsigned state = 12345;
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    const std::string files[] = {
        noise,
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
        "#!/bin/sh\nrm -rf \"$HOME/tmp\"\n",
        "page: Power\r\n",
        "\r\nPage: Power\r\n",
    };
    const std::string path = ::testing::TempDir() + "sivrak_not_a_report.txt";
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes.substr(0, 20));
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, bytes, error)) << error;
        messages.messages.clear();
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0], "Cannot open \"" + path + "\": it is not a Sivrak report.");
        EXPECT_EQ(Save(), before);
        EXPECT_EQ(doc.GetPathName(), "");
    }
    std::remove(path.c_str());
}

// A source line that cannot be run again refuses the report whole.
TEST_F(ReportRefusalTest, DamagedSourceLineIsRefused) {
    Parameters(0, "0.3", "40");
    const std::string before = Save();
    const std::string head =
        "Page: None\r\np = 0.300000\r\nMethod of modelling: bernully\r\n"
        "Sample size = 40\r\n";
    for (const char* line :
         {"Random source = mt19937, seed = 1, substream = 0", "Random source = philox, seed = 1",
          "Random source = philox, seed = 1.5, substream = 0",
          "Random source = philox, seed = 9223372036854775808, substream = 0",
          "Random source = philox, seed = 1, substream = -1",
          "Random source = philox, seed = 1, substream = 0 and more",
          "Random source = philox, seed = 1, substream = 0, next substream = 5, p-levels "
          "substream = 0",
          "Random source = philox, seed = 1, substream = 0, next substream = x",
          "Random source = philox, seed = 1, substream = 0, next substream = 5,",
          "Random source = philox, seed = 1, substream = 0, p-levels substream = 2"}) {
        SCOPED_TRACE(line);
        messages.messages.clear();
        EXPECT_FALSE(Read(head + line + "\r\n\r\nResults:\r\n\r\n"));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].find("line 5"), std::string::npos) << messages.messages[0];
        EXPECT_NE(messages.messages[0].find(std::string(line).ends_with("= 2")
                                                ? "the p-levels substream needs a hypothesis, "
                                                  "and the report gives none."
                                                : "the random source must read"),
                  std::string::npos)
            << messages.messages[0];
        EXPECT_EQ(doc.Source(), RandomSourceKind::kClassic);
        EXPECT_EQ(Save(), before);
    }
}

}  // namespace
