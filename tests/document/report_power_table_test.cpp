// The power page's table in a report: read back as the counts it stands for, and refused when
// missing or damaged.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "doc_fixture.h"

namespace {

using ReportPowerTableTest = DocTest;

// A report's table of powers, saved as fractions to two decimals over the study's repetitions.
std::string PowerReport(const std::string& table) {
    return "Page: Power\r\np = 0.300000\r\nMethod of modelling: exponential\r\n"
           "Sample size = 50\r\nHypothesis with p0 = 0.300000\r\n"
           "Size of array of plevels = 40\r\nSize of array of powers = 21\r\n"
           "probability level = 0.050000\r\n\r\nResults:\r\n\r\n" +
           table;
}

std::string PowerRows(int rows, const char* power = "0.25") {
    std::string table;
    double h = 0.0;
    for (int k = 0; k < rows; ++k, h += kGridStep) {
        char row[64];
        std::snprintf(row, sizeof row, "%5.2lf  %s \r\n", h, power);
        table += row;
    }
    return table;
}

// The power page of a report draws the report's own curve: its counts are those the table's
// fractions give over the study's repetitions.
TEST_F(ReportPowerTableTest, PowerTableIsRead) {
    ASSERT_TRUE(Read(PowerReport(" p     power \r\n" + PowerRows(21, "0.25"))));
    ASSERT_NE(doc.Power(), nullptr);
    EXPECT_EQ(doc.PowerRepeats(), 40);
    for (int k = 0; k < GRID_POINTS; ++k) EXPECT_EQ(doc.Power()[k], 10) << k;
    // Rows past the grid are ignored, the empty line after the heading is optional, and the
    // heading's words may stand anywhere on their line.
    ASSERT_TRUE(Read(PowerReport("p power\r\n" + PowerRows(23, "1.00"))
                         .replace(PowerReport("").size() - 2, 2, "")));
    for (int k = 0; k < GRID_POINTS; ++k) EXPECT_EQ(doc.Power()[k], 40) << k;
    // A curve of its own count of repetitions states it after the level.
    std::string ofTwenty = PowerReport(" p     power \r\n" + PowerRows(21, "0.25"));
    const std::string level = "probability level = 0.050000\r\n";
    ofTwenty.insert(ofTwenty.find(level) + level.size(), "Repetitions of powers = 20\r\n");
    ASSERT_TRUE(Read(ofTwenty));
    EXPECT_EQ(doc.PowerRepeats(), 20);
    EXPECT_EQ(doc.Repeats(), 40);
    for (int k = 0; k < GRID_POINTS; ++k) EXPECT_EQ(doc.Power()[k], 5) << k;
    std::string ofNone = ofTwenty;
    ofNone.replace(ofNone.find("= 20"), 4, "= 0");
    EXPECT_FALSE(Read(ofNone));
    EXPECT_NE(messages.messages.back().find("line 9 (\"Repetitions of powers = 0\"): the number "
                                            "of repetitions of the powers must lie between 1 and"),
              std::string::npos)
        << messages.messages.back();
}

// A power page whose table is missing or damaged is refused, naming the line, and the document
// keeps what it held.
TEST_F(ReportPowerTableTest, DamagedPowerTableIsRefused) {
    const std::string header = " p     power \r\n";
    struct Case {
        std::string table;
        const char* message;
    };
    const Case cases[] = {
        {"", "line 11 (\"\"): the power table is missing."},
        {PowerRows(21), "line 12 (\" 0.00  0.25 \"): the power table must begin with the heading"},
        {header + PowerRows(20),
         "line 32 (\" 0.95  0.25 \"): the power table ends after 20 of its 21 rows."},
        {header + PowerRows(4) + " 0.20\r\n" + PowerRows(16),
         "line 17 (\" 0.20\"): a row of the power table needs two numbers, p and the power."},
        {header + PowerRows(21, "1.01"), "line 13 (\" 0.00  1.01 \"): the power must lie between"},
        {header + PowerRows(21, "nan"), "the power must lie between 0 and 1."},
        {header + PowerRows(21, "-0.10"), "the power must lie between 0 and 1."},
    };
    Parameters(1, "0.5", "30");
    PLevels("0.5", "10");
    const std::string before = Save();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        messages.messages.clear();
        EXPECT_FALSE(Read(PowerReport(c.table)));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].find(c.message), std::string::npos) << messages.messages[0];
        EXPECT_EQ(Save(), before);
    }
    // On another page the table is not read.
    std::string asNone = PowerReport("");
    asNone.replace(0, std::string("Page: Power").size(), "Page: None");
    EXPECT_TRUE(Read(asNone));
}

// Each row's power belongs to its point of the grid, and is a share of the repetitions as the
// table writes it: rows out of order, a p column of no grid point, or a power no count of the
// repetitions gives to two decimals would draw a curve the study never had.
TEST_F(ReportPowerTableTest, RowsMustBeTheirGridPointsAndShares) {
    const std::string header = " p     power \r\n";
    // The rows in order, the third with `p` in place of 0.10; or in reverse order.
    const auto rows = [&](const char* p, bool reverse) {
        std::string table = header;
        for (int i = 0; i < GRID_POINTS; ++i) {
            const int k = reverse ? GRID_POINTS - 1 - i : i;
            char row[64];
            std::snprintf(row, sizeof row, "%5.2lf  0.25 \r\n", kGrid[k]);
            table += k == 2 && p ? std::string(" ") + p + "  0.25 \r\n" : row;
        }
        return table;
    };
    const std::string reversed = rows(nullptr, true);
    const auto withP = [&](const char* p) { return rows(p, false); };
    struct Case {
        std::string report;
        const char* message;
    };
    const std::string ofThree = std::string("Size of array of plevels = 3");
    std::string threeRepeats = PowerReport(header + PowerRows(21, "0.50"));
    threeRepeats.replace(threeRepeats.find("Size of array of plevels = 40"), 29, ofThree);
    const Case cases[] = {
        {PowerReport(reversed),
         "line 13 (\" 1.00  0.25 \"): row 1 of the power table must be that of p = 0.00."},
        {PowerReport(withP("7.00")),
         "line 15 (\" 7.00  0.25 \"): row 3 of the power table must "
         "be that of p = 0.10."},
        {PowerReport(withP("nan")), "row 3 of the power table must be that of p = 0.10."},
        {PowerReport(withP("inf")), "row 3 of the power table must be that of p = 0.10."},
        {PowerReport(withP("0.15")), "row 3 of the power table must be that of p = 0.10."},
        {threeRepeats,
         "line 13 (\" 0.00  0.50 \"): the power 0.50 is no share of the 3 repetitions to two "
         "decimals."},
        {PowerReport(header + PowerRows(21, "-0.00")),
         "line 13 (\" 0.00  -0.00 \"): the power -0.00 is no share of the 40 repetitions to two "
         "decimals."},
    };
    Parameters(1, "0.5", "30");
    PLevels("0.5", "10");
    const std::string before = Save();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        messages.messages.clear();
        EXPECT_FALSE(Read(c.report));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].find(c.message), std::string::npos) << messages.messages[0];
        EXPECT_EQ(Save(), before);
    }
    // A p written with more digits, or 0.67 of 3 repetitions, is the table as written.
    EXPECT_TRUE(Read(PowerReport(withP("0.100"))));
    std::string twoOfThree = PowerReport(header + PowerRows(21, "0.67"));
    twoOfThree.replace(twoOfThree.find("Size of array of plevels = 40"), 29, ofThree);
    ASSERT_TRUE(Read(twoOfThree));
    EXPECT_EQ(doc.Power()[0], 2);
}

}  // namespace
