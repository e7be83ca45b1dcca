// The report: its text for each page, byte for byte; reading it back; the tolerant reading
// saved reports rely on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "platform/file_io.h"
#include "tests/common/doc_internals.h"

namespace {

using ReportTest = DocTest;

const char kNewDocument[] = "Page: None\r\n\r\nResults:\r\n\r\n";

// p = 1 makes every sample all zeros, so these texts do not depend on the random stream.
TEST_F(ReportTest, TextOfEachPage) {
    EXPECT_EQ(Save(), kNewDocument);

    Parameters(1, "1", "100");
    const std::string model =
        "p = 1.000000\r\nMethod of modelling: exponential\r\nSample size = 100\r\n";
    EXPECT_EQ(Save(), "Page: None\r\n" + model + "\r\nResults:\r\n\r\n");

    Command(ID_MODEL_GENERATESAMPLE);
    EXPECT_EQ(Save(),
              "Page: Bar Chart\r\n" + model +
                  "\r\nResults:\r\n\r\n"
                  "Chi Square = 0.000000\r\nDegree of freedom = 0\r\nplevel = 1.000000\r\n");

    PLevels("0.5", "4");
    std::string plevels = "Page: Plevels\r\n" + model +
                          "Hypothesis with p0 = 0.500000\r\nSize of array of plevels = 4\r\n"
                          "\r\nResults:\r\n\r\nalpha  plevel\r\n";
    const char* levels[] = {"0.05", "0.10", "0.15", "0.20", "0.25", "0.30", "0.35",
                            "0.40", "0.45", "0.50", "0.55", "0.60", "0.65", "0.70",
                            "0.75", "0.80", "0.85", "0.90", "0.95", "1.00"};
    for (const char* g : levels) plevels += std::string(" ") + g + "   1.00 \r\n";
    EXPECT_EQ(Save(), plevels);

    Power("0.05", "100");
    std::string power = "Page: Power\r\n" + model +
                        "Hypothesis with p0 = 1.000000\r\nSize of array of plevels = 4\r\n"
                        "Size of array of powers = 21\r\nprobability level = 0.050000\r\n"
                        "\r\nResults:\r\n\r\n p     power \r\n 0.00   1.00 \r\n";
    for (const char* h : levels) power += std::string(" ") + h + "   1.00 \r\n";
    EXPECT_EQ(Save(), power);

    // The power block's first line stays on every later page.
    Parameters(0, "0.5", "100");
    EXPECT_EQ(Save(),
              "Page: None\r\np = 0.500000\r\nMethod of modelling: bernully\r\n"
              "Sample size = 100\r\nHypothesis with p0 = 1.000000\r\n"
              "Size of array of plevels = 4\r\nSize of array of powers = 21\r\n"
              "\r\nResults:\r\n\r\n");
}

// The fractions count p-levels strictly below each level and divide by the repetitions.
// The p-level table states the counts the experiment made below each grid point, as fractions.
TEST_F(ReportTest, PLevelTableIsTheExperimentsCounts) {
    Parameters(1, "0.5", "100");
    PLevels("0.5", "4");
    ASSERT_NE(doc.PLevelCounts(), nullptr);
    const std::string text = Save();
    for (int i = 1; i < GRID_POINTS; ++i) {
        char row[40];
        std::snprintf(row, sizeof row, "%5.2lf  %5.2lf \r\n", kGrid[i],
                      doc.PLevelCounts()[i] / 4.0);
        EXPECT_NE(text.find(row), std::string::npos) << row;
    }
}

TEST_F(ReportTest, ReadBackGivesTheParameters) {
    Parameters(0, "0.1234567", "77");
    Command(ID_MODEL_GENERATESAMPLE);
    const std::string barChart = Save();

    CSivrakDoc fresh;
    CArchive ar(barChart);
    fresh.Serialize(ar);
    EXPECT_EQ(fresh.Page(), PAGE_BAR_CHART);
    ASSERT_NE(dynamic_cast<const BernullyGeom*>(fresh.Model()), nullptr);
    EXPECT_EQ(fresh.Model()->m_p, 0.123457);  // six decimals
    EXPECT_EQ(fresh.SampleSize(), 77);
    ASSERT_NE(fresh.LastSample(), nullptr);
    EXPECT_EQ(fresh.LastSample()->m_size, 77);
    EXPECT_EQ(fresh.LastSample()->m_classes, 0);  // not drawn
    EXPECT_EQ(fresh.LastTest(), nullptr);         // the chi-square lines are not read
    EXPECT_EQ(fresh.PLevels(), nullptr);
}

// Reading a p-level report repeats the experiment with its hypothesis and count, from the
// stream of the current run; a power report reads the level and its table, which a save then
// writes back as it was.
TEST_F(ReportTest, ReadBackRepeatsThePLevelExperiment) {
    Parameters(1, "0.3", "50");
    PLevels("0.35", "12");
    const std::string plevels = Save();
    Power("0.1", "50");
    const std::string power = Save();

    CSivrakDoc fresh;
    CArchive a(plevels);
    fresh.Serialize(a);
    EXPECT_EQ(fresh.Page(), PAGE_PLEVELS);
    ASSERT_NE(fresh.Hypothesis(), nullptr);
    EXPECT_EQ(fresh.Hypothesis()->m_p, 0.35);
    EXPECT_EQ(fresh.Repeats(), 12);
    ASSERT_NE(fresh.PLevels(), nullptr);
    EXPECT_EQ(fresh.PLevelCounts()[20], 12);
    EXPECT_GT(fresh.LastSample()->m_classes, 0);  // drawn by the experiment
    EXPECT_TRUE(IsCommandEnabled(fresh, ID_MODEL_POWERFROMP));

    CSivrakDoc again;
    CArchive b(power);
    Inside(again).m_pLevel = 0.5;
    again.Serialize(b);
    EXPECT_EQ(again.Page(), PAGE_POWER);
    EXPECT_EQ(again.Hypothesis()->m_p, 0.3);  // the power experiment left the model's p
    EXPECT_EQ(again.PLevel(), 0.1);
    ASSERT_NE(again.Power(), nullptr);
    for (int k = 0; k < GRID_POINTS; ++k) EXPECT_EQ(again.Power()[k], doc.Power()[k]) << k;
    CArchive written;
    again.Serialize(written);
    EXPECT_EQ(written.Bytes(), power);

    // On any other page the power block changes nothing.
    std::string asPLevels = power;
    asPLevels.replace(0, std::string("Page: Power").size(), "Page: Plevels");
    CSivrakDoc third;
    CArchive c(asPLevels);
    third.Serialize(c);
    EXPECT_EQ(third.Page(), PAGE_PLEVELS);
    EXPECT_EQ(third.Power(), nullptr);
    EXPECT_EQ(third.PLevel(), 0.05);
}

// The power fractions belong to the repetitions they were counted over, whatever p-level
// experiment came later, and the report states that count where it is not the p-levels': read
// back, it gives the same curve over the same count.
TEST_F(ReportTest, PowerDividesByItsOwnRepetitions) {
    Parameters(1, "0.5", "50");
    PLevels("0.5", "20");
    Power("0.05", "50");
    const std::vector<int> curve(doc.Power(), doc.Power() + GRID_POINTS);
    PLevels("0.5", "3");
    ASSERT_TRUE(Read("Page: Power\r\n"));
    const std::string report = Save();
    EXPECT_EQ(doc.PowerRepeats(), 20);
    EXPECT_NE(report.find("Size of array of plevels = 3\r\nSize of array of powers = 21\r\n"
                          "probability level = 0.050000\r\nRepetitions of powers = 20\r\n"),
              std::string::npos)
        << report;
    ASSERT_TRUE(Read(report)) << messages.messages.back();
    EXPECT_EQ(doc.PowerRepeats(), 20);
    EXPECT_EQ(doc.Repeats(), 3);
    EXPECT_EQ(std::vector<int>(doc.Power(), doc.Power() + GRID_POINTS), curve);
    EXPECT_EQ(Save(), report);
}

// A hypothesis without a model block simulates samples of the size the document states: after
// a power experiment, the size its curve was drawn from.
TEST_F(ReportTest, PLevelsOfAReportUseTheDocumentsSampleSize) {
    Parameters(1, "0.3", "100");
    PLevels("0.3", "5");
    Power("0.05", "7");
    EXPECT_NE(Save().find("Sample size = 7\r\n"), std::string::npos);
    ASSERT_TRUE(
        Read("Page: Plevels\r\nHypothesis with p0 = 0.300000\r\n"
             "Size of array of plevels = 8\r\n"));
    EXPECT_EQ(doc.SampleSize(), 7);
    EXPECT_EQ(doc.LastSample()->m_size, 7);
    EXPECT_EQ(doc.LastTest()->m_sampleSize, 7);
    EXPECT_EQ(doc.Repeats(), 8);
}

// Lines out of place are simply not recognised; saved reports rely on this.
TEST_F(ReportTest, TolerantReading) {
    struct Case {
        const char* text;
        PageKind page;
        bool model;
        bool exponential;
        int sampleSize;
    };
    const Case cases[] = {
        // A page line with a trailing blank.
        {"Page: Power \r\np = 0.5\r\nMethod of modelling: exponential\r\nSample size = 9\r\n",
         PAGE_NONE, true, true, 9},
        // A capitalised method gives the trial generator.
        {"Page: Plevels\r\np = 0.5\r\nMethod of modelling: Exponential\r\nSample size = 9\r\n",
         PAGE_PLEVELS, true, false, 9},
        // No blanks around the equals sign: not a model line.
        {"Page: None\r\np=0.5\r\nMethod of modelling: exponential\r\nSample size = 9\r\n",
         PAGE_NONE, false, false, 0},
        // LF line ends and a file that ends after the model line: the last line stays
        // current, so the size line does not match and the size stays as it was.
        {"Page: Bar Chart\np = 0.25\n", PAGE_BAR_CHART, true, false, 0},
        // A size written as scanf reads it: blanks in the pattern match any run of blanks.
        {"Page: None\r\np = 0.5\r\nbernully\r\nSample size=31 trailing\r\n", PAGE_NONE, true, false,
         31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CSivrakDoc fresh;
        Inside(fresh).m_sampleSize = 40;  // a size read before
        CArchive ar(c.text);
        fresh.Serialize(ar);
        EXPECT_EQ(fresh.Page(), c.page);
        EXPECT_EQ(fresh.Model() != nullptr, c.model);
        if (c.model) {
            EXPECT_EQ(dynamic_cast<const ExpGeom*>(fresh.Model()) != nullptr, c.exponential);
            EXPECT_EQ(fresh.SampleSize(), c.sampleSize ? c.sampleSize : 40);
        }
    }
}

// Opening goes through the file: an empty file is not read at all.
TEST_F(ReportTest, OpeningAnEmptyFileChangesNothing) {
    Parameters(1, "0.3", "50");
    const std::string before = Save();
    const std::string path = ::testing::TempDir() + "sivrak_empty_report.txt";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "", error)) << error;
    EXPECT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(Save(), before);
    std::remove(path.c_str());
}

// A bar-chart report states its own test: the page shows the report's numbers and no bars of
// a sample drawn before, and a save writes the three lines back as they were.
TEST_F(ReportTest, BarChartReportKeepsItsTest) {
    const std::string report =
        "Page: Bar Chart\r\np = 0.500000\r\nMethod of modelling: bernully\r\n"
        "Sample size = 100\r\n\r\nResults:\r\n\r\nChi Square = 3.141593\r\n"
        "Degree of freedom = 4\r\nplevel = 0.534416\r\n";
    Parameters(1, "0.9", "200");
    Command(ID_MODEL_GENERATESAMPLE);
    ASSERT_TRUE(Read(report));
    ASSERT_TRUE(doc.SingleTest().has_value());
    EXPECT_EQ(doc.SingleTest()->statistic, 3.141593);
    EXPECT_EQ(doc.SingleTest()->degreesOfFreedom, 4);
    EXPECT_EQ(doc.PLevel(), 0.534416);
    EXPECT_EQ(doc.LastSample()->m_classes, 0);  // no sample: a report carries none
    EXPECT_EQ(Save(), report);

    // Also after p-levels, whose experiment draws a sample of its own on reading.
    std::string withHypothesis = report;
    withHypothesis.insert(withHypothesis.find("\r\nResults"),
                          "Hypothesis with p0 = 0.500000\r\nSize of array of plevels = 5\r\n");
    ASSERT_TRUE(Read(withHypothesis));
    EXPECT_EQ(doc.LastSample()->m_classes, 0);
    EXPECT_EQ(Save(), withHypothesis);

    // Results that do not begin with the statistic leave no test, and a save writes none.
    const std::string noTest = report.substr(0, report.find("Chi Square"));
    ASSERT_TRUE(Read(noTest + "something else\r\n"));
    EXPECT_FALSE(doc.SingleTest().has_value());
    EXPECT_TRUE(Save().ends_with("\r\nResults:\r\n\r\n"));
}

// A report of the long-period source names it, its seed and the substream its page's
// experiment began at, after the parameter blocks and before the results, where readers that do
// not know the line pass it by. Read back, it selects that source there: the p-levels simulated
// anew are the study's own, and the next experiment draws on from where the study ended.
TEST_F(ReportTest, LongPeriodSourceIsNamedAndSelectedByItsReport) {
    doc.SeedSources(42);
    doc.SelectSource(RandomSourceKind::kPhilox);
    Parameters(1, "0.3", "40");
    Command(ID_MODEL_GENERATESAMPLE);
    PLevels("0.3", "20");
    const std::string report = Save();
    const std::string expected =
        "Page: Plevels\r\np = 0.300000\r\nMethod of modelling: exponential\r\n"
        "Sample size = 40\r\nHypothesis with p0 = 0.300000\r\nSize of array of plevels = 20\r\n"
        "Random source = philox, seed = 42, substream = 1\r\n\r\nResults:\r\n";
    EXPECT_EQ(report.substr(0, expected.size()), expected);

    CSivrakDoc other;  // classic, seeded from the clock
    other.AddView(&view);
    CArchive in(report);
    other.Serialize(in);
    EXPECT_EQ(other.Source(), RandomSourceKind::kPhilox);
    EXPECT_EQ(other.LongPeriodStream(), PhiloxStream(42, 21));
    CArchive out;
    other.Serialize(out);
    EXPECT_EQ(out.Bytes(), report);

    // The power page's experiment began after the p-levels and drew 21 of them: its line names
    // the p-levels' substream and the one the next experiment takes. Read back, the p-levels are
    // the study's own to the bit and the next experiment draws on; the line without those
    // fields, as reports had it before, still reads as it did: the p-levels from its substream.
    Power("0.05", "40");
    const std::string power = Save();
    const std::string line =
        "Random source = philox, seed = 42, substream = 21, p-levels substream = 1, "
        "next substream = 441\r\n";
    ASSERT_NE(power.find("probability level = 0.050000\r\n" + line + "\r\nResults:"),
              std::string::npos)
        << power;
    const std::vector<double> pLevels(doc.PLevels(), doc.PLevels() + 20);
    CSivrakDoc reopened;
    CArchive powerIn(power);
    reopened.Serialize(powerIn);
    EXPECT_EQ(std::memcmp(reopened.PLevels(), pLevels.data(), sizeof(double) * 20), 0);
    EXPECT_EQ(reopened.LongPeriodStream(), PhiloxStream(42, 441));
    std::string before = power;
    before.replace(before.find(line), line.size(),
                   "Random source = philox, seed = 42, substream = 21\r\n");
    CArchive beforeIn(before);
    reopened.Serialize(beforeIn);
    EXPECT_EQ(reopened.LongPeriodStream(), PhiloxStream(42, 41));
    ASSERT_TRUE(Read(power));
    EXPECT_EQ(Save(), power);
    // The report of the classic source selects the classic source, from where it stands.
    const RandomStream classic = doc.ClassicStream();
    ASSERT_TRUE(
        Read("Page: None\r\np = 0.5\r\nMethod of modelling: exponential\r\n"
             "Sample size = 10\r\n\r\nResults:\r\n"));
    EXPECT_EQ(doc.Source(), RandomSourceKind::kClassic);
    EXPECT_EQ(doc.ClassicStream(), classic);
    EXPECT_EQ(Save().find("Random source"), std::string::npos);
}

}  // namespace
