// The exact chi-square tails on the pages: a sample's test, the p-levels and the power curve
// take their p-levels from the regularised incomplete gamma function once the document is told
// so, and a report saved with them reads back to the same p-levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "numerics/distributions/distributions.h"
#include "numerics/distributions/exact_chi_square.h"

namespace {

constexpr ChiSquareTails kExact = ChiSquareTails::kExact;
constexpr ChiSquareTails kClassic = ChiSquareTails::kClassic;
constexpr int kRepeats = 300;

class ExactTailsTest : public DocTest {
  protected:
    // Samples of 2000 at p = 0.05 have some 60 groups: past the 40 degrees of freedom where
    // the classic tails give way to Wilson-Hilferty's, far from the exact ones.
    ExactTailsTest() {
        doc.SelectSource(RandomSourceKind::kPhilox);
        Parameters(1, "0.05", "2000");
    }
    // The p-levels of the last p-level experiment.
    std::vector<double> PLevelsNow() const {
        return std::vector<double>(doc.PLevels(), doc.PLevels() + doc.Repeats());
    }
    // The p-levels against p0 of the repetitions from substream `from` on, by `tails`.
    std::vector<double> PLevelsFrom(std::uint64_t from, double p0, ChiSquareTails tails) {
        doc.SetTails(tails);
        doc.SetStream(PhiloxStream(1, from));
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", p0);
        PLevels(text, std::to_string(kRepeats));
        return PLevelsNow();
    }
    // The last test's p-level by the exact tail.
    double ExactOfLastTest() const {
        return ExactChiSquareUpperTail(doc.LastTest()->Statistic(), doc.LastTest()->m_classes - 1);
    }
};

// A sample's test and the last p-level are the exact tail of their own statistic; the p-levels
// of the same samples by the classic tails are not those. The power curve rejects where the
// exact p-levels of its samples lie below the level, at a level set between the two tails' of
// one sample, so that the classic tails would count otherwise.
TEST_F(ExactTailsTest, EveryExperimentTakesTheExactTails) {
    doc.SetTails(kExact);
    Command(ID_MODEL_GENERATESAMPLE);
    EXPECT_EQ(doc.PLevel(), ExactOfLastTest());
    EXPECT_NE(doc.PLevel(),
              ChiSquarePLevel(doc.LastTest()->Statistic(), doc.LastTest()->m_classes - 1));

    // Power's repetitions of grid point h draw from substreams start + h * repeats on.
    const int h = 1;  // p0 = 0.05
    const std::uint64_t start = 1000, at = start + h * static_cast<std::uint64_t>(kRepeats);
    const std::vector<double> classic = PLevelsFrom(at, kGrid[h], kClassic);
    const std::vector<double> exact = PLevelsFrom(at, kGrid[h], kExact);
    EXPECT_EQ(exact.back(), ExactOfLastTest());
    EXPECT_NE(classic, exact);
    std::size_t widest = 0;
    for (std::size_t r = 0; r < exact.size(); ++r) {
        EXPECT_NEAR(classic[r], exact[r], 2.9e-4);
        if (std::abs(classic[r] - exact[r]) > std::abs(classic[widest] - exact[widest])) {
            widest = r;
        }
    }
    const double alpha = (classic[widest] + exact[widest]) / 2.0;
    const auto below = [&](const std::vector<double>& p) {
        return std::count_if(p.begin(), p.end(), [&](double x) { return PLevelRejects(x, alpha); });
    };
    ASSERT_NE(below(classic), below(exact));

    doc.SetStream(PhiloxStream(1, start));
    char level[40];
    std::snprintf(level, sizeof level, "%.17g", alpha);
    Power(level, "2000");
    ASSERT_EQ(doc.Page(), PAGE_POWER);
    EXPECT_EQ(doc.Power()[h], below(exact));
}

// Saved with the exact tails, a report says so in one line and reads back, into a document of
// the classic tails, to the same p-levels and the same bytes; without that line it reads as of
// the classic tails. A page of the classic tails has no such line.
TEST_F(ExactTailsTest, AReportKeepsItsTails) {
    const std::string classicReport = [&] {
        PLevels("0.05", "200");
        return Save();
    }();
    EXPECT_EQ(classicReport.find("tails"), std::string::npos);
    doc.SetTails(kExact);
    PLevels("0.05", "200");
    const std::vector<double> exact = PLevelsNow();
    const std::string saved = Save();
    const std::string line = "Chi-square tails = exact\r\n";
    ASSERT_NE(saved.find(line), std::string::npos);

    CSivrakDoc fresh;
    ASSERT_TRUE(ReadInto(fresh, saved));
    EXPECT_EQ(fresh.PageTests().tails, kExact);
    EXPECT_EQ(std::vector<double>(fresh.PLevels(), fresh.PLevels() + fresh.Repeats()), exact);
    EXPECT_EQ(SaveOf(fresh), saved);

    std::string without = saved;
    without.erase(without.find(line), line.size());
    ASSERT_TRUE(Read(without));
    EXPECT_EQ(doc.PageTests().tails, kClassic);
    EXPECT_NE(PLevelsNow(), exact);
    EXPECT_EQ(Save().find("tails"), std::string::npos);
}

// A sample's test read back is checked against its report's tails: at 41 degrees of freedom,
// where Wilson-Hilferty's tail is 2.8e-4 from the exact one, a report takes the p-level of its
// own tails alone. A tails line of another word is refused, naming it.
TEST_F(ExactTailsTest, TheSingleTestIsCheckedByTheReportsTails) {
    const double x = ExactChiSquareUpperQuantile(0.741, 41);
    const auto report = [&](const char* tailsLine, ChiSquareTails pLevelBy) {
        char text[400];
        std::snprintf(text, sizeof text,
                      "Page: Bar Chart\r\np = 0.010000\r\nMethod of modelling: exponential\r\n"
                      "Sample size = 1000\r\n%s\r\nResults:\r\n\r\nChi Square = %lf\r\n"
                      "Degree of freedom = 41\r\nplevel = %lf\r\n",
                      tailsLine, x, ChiSquarePLevelBy(pLevelBy, x, 41));
        return std::string(text);
    };
    const std::string exactLine = "Chi-square tails = exact\r\n";
    ASSERT_TRUE(Read(report(exactLine.c_str(), kExact)));
    EXPECT_EQ(doc.PageTests().tails, kExact);
    EXPECT_EQ(Save(), report(exactLine.c_str(), kExact));
    EXPECT_FALSE(Read(report(exactLine.c_str(), kClassic)));
    EXPECT_TRUE(Read(report("", kClassic)));
    EXPECT_EQ(doc.PageTests().tails, kClassic);
    EXPECT_FALSE(Read(report("", kExact)));
    EXPECT_TRUE(messages.messages.back().starts_with("line 10 (\"plevel = "));

    EXPECT_FALSE(Read(report("Chi-square tails = gamma\r\n", kExact)));
    EXPECT_EQ(messages.messages.back(),
              "line 5 (\"Chi-square tails = gamma\"): the chi-square tails must read "
              "\"Chi-square tails = exact\" (or classic).");
    EXPECT_EQ(doc.PageTests().tails, kClassic);
}

}  // namespace
