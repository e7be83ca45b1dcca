// The reader of the user's data: both forms, what it passes over, every refusal with its line,
// the largest value and counts it holds; and the test of such a table.
#include "numerics/models/data_text.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "numerics/gof/data_test.h"

namespace {

DataTable TableOf(const std::string& text) {
    const auto read = ReadDataText(text);
    if (const auto* refusal = std::get_if<DataRefusal>(&read)) {
        ADD_FAILURE() << DataRefusalText(*refusal) << " for " << text;
        return {};
    }
    return std::get<DataTable>(read);
}

TEST(DataText, ReadsValuesAndTablesAlike) {
    const DataTable want{{2, 1, 0, 1}, 4};
    const char* const texts[] = {
        "0\n1\n0\n3\n",
        "0\n1\n0\n3",                   // no newline at the end
        "0\r\n1\r\n\r\n0\r\n3\r\n",     // CRLF and a blank line
        "  0\t\n\n 1 \n0\n   \n3\n\n",  // blanks around the numbers, blank lines
        "\xEF\xBB\xBF"
        "0\n1\n0\n3\n",  // a byte order mark
        "value,count\n0,2\n1,1\n3,1\n",
        "value,count\r\n3,1\r\n0,2\r\n2,0\r\n1,1",      // any order, a count of 0, CRLF
        " value , count \n 0 , 2\n\n1,1\n3 ,1\n7,0\n",  // a 0 count past the greatest value
        "value,count\n00,2\n1,01\n3,1\n",               // leading zeros
    };
    for (const char* text : texts) EXPECT_EQ(TableOf(text), want) << text;
    const std::string big = "value,count\n" + std::to_string(kMaxDataValue) + ",2147483646\n0,1\n";
    const DataTable largest = TableOf(big);
    EXPECT_EQ(largest.total, 2147483647);
    EXPECT_EQ(largest.counts.size(), static_cast<std::size_t>(kMaxDataValue) + 1);
    EXPECT_EQ(largest.counts.back(), 2147483646);
    // Pieces cut anywhere, inside a line and inside its CR LF, read as the whole text.
    const std::string text = "value,count\r\n0,2\r\n1,1\r\n3,1\r\n";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        DataTextReader reader;
        reader.Add(text.substr(0, cut));
        reader.Add(text.substr(cut));
        const auto read = reader.Finish();
        ASSERT_TRUE(std::holds_alternative<DataTable>(read)) << cut;
        EXPECT_EQ(std::get<DataTable>(read), want) << cut;
    }
    EXPECT_EQ(DataTableText(want), "value,count\n0,2\n1,1\n3,1\n");
}

TEST(DataText, RefusesWithTheLineAndTheReason) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "the file holds no values"},
        {"\n  \r\n\n", "the file holds no values"},
        {"value,count\n", "the table counts no values"},
        {"value,count\n0,0\n", "the table counts no values"},
        {"1\n-2\n", "line 2: the value \"-2\" is negative: the values are 0 or more"},
        {"1\n\n2.5\n",
         "line 3: the value \"2.5\" has a decimal point: the values are whole "
         "numbers, written without"},
        {"3.0\n",
         "line 1: the value \"3.0\" has a decimal point: the values are whole numbers, "
         "written without"},
        {"1\nabc\n", "line 2: the value \"abc\" is not a whole number"},
        {"1e3\n", "line 1: the value \"1e3\" is not a whole number"},
        {"+3\n", "line 1: the value \"+3\" is not a whole number"},
        {"1 2\n", "line 1: the value \"1 2\" is not a whole number"},
        {"1\r\r\n", "line 1: the value \"1\r\" is not a whole number"},
        {"1000001\n",
         "line 1: the value \"1000001\" is greater than 1000000, the largest value "
         "the table holds"},
        {"99999999999999999999999\n",
         "line 1: the value \"99999999999999999999999\" is greater "
         "than 1000000, the largest value the table holds"},
        {"1\n2,3\n", "line 2: \"2,3\" is not a value: a file of values has one a line"},
        {"v,c\n1,2\n",
         "line 1: a frequency table begins with the header line value,count, not "
         "\"v,c\""},
        {"value,count\n1\n", "line 2: \"1\" is not a row value,count of the table"},
        {"value,count\n1,2,3\n", "line 2: \"1,2,3\" is not a row value,count of the table"},
        {"value,count\n1,\n", "line 2: a count is missing"},
        {"value,count\n,4\n", "line 2: a value is missing"},
        {"value,count\n1,-4\n", "line 2: the count \"-4\" is negative: the counts are 0 or more"},
        {"value,count\n1,0.5\n",
         "line 2: the count \"0.5\" has a decimal point: the counts are "
         "whole numbers, written without"},
        {"value,count\n1,x\n", "line 2: the count \"x\" is not a whole number"},
        {"value,count\n1,2147483648\n",
         "line 2: the count \"2147483648\" is greater than "
         "2147483647, the largest count the table holds"},
        {"value,count\n1,2147483647\n\n2,1\n",
         "line 4: the counts add up to more than "
         "2147483647 values, the most the table holds"},
        {"value,count\n1,2\n0,1\n1,3\n", "line 4: the value 1 is given a row before"},
        {"1\n" + std::string(kMaxDataLine + 1, ' ') + "\n",
         "line 2: the line is longer than 1024 characters"},
        {"1\n" + std::string(kMaxDataLine + 1, '1'),
         "line 2: the line is longer than 1024 characters"},
    };
    for (const auto& c : cases) {
        const auto read = ReadDataText(c.text);
        ASSERT_TRUE(std::holds_alternative<DataRefusal>(read)) << c.text;
        EXPECT_EQ(DataRefusalText(std::get<DataRefusal>(read)), c.message) << c.text;
    }
    // The reader takes nothing more once it has refused.
    DataTextReader reader;
    EXPECT_FALSE(reader.Add("1\nx\n"));
    EXPECT_FALSE(reader.Add("2\n"));
    EXPECT_EQ(std::get<DataRefusal>(reader.Finish()).line, 2);
}

// The table of a test is grouped as a sample is: the groups of data that a single group holds
// give no p-value.
TEST(DataTest, SingleGroupHasNoPValue) {
    const DataTable table{{3, 1}, 4};
    const auto rows = TestDataTable(table, 0.5, {}, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].groups, 1);
    EXPECT_FALSE(rows[0].pAsymptotic);
}

}  // namespace
