// The sweep's numbers as a reader takes them: each row's power is its count over its
// repetitions under the table's rule, inside its Wilson interval, whose limits are worked here by
// hand (z = 1.959964: 0 of 10 gives 0 to 0.2775328, 10 of 10 0.7224672 to 1, 50 of 100
// 0.4038315 to 0.5961685, 50 of 90 0.4527193 to 0.6538434).
#include "view/page_csv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// The data rows of a table's CSV, each split at its commas.
std::vector<std::vector<std::string>> Rows(const SweepTable& table) {
    std::stringstream csv(SweepCsv(table));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(Fields(line)[7], "power");
    EXPECT_EQ(Fields(line)[8], "lower");
    EXPECT_EQ(Fields(line)[9], "upper");
    std::vector<std::vector<std::string>> rows;
    while (std::getline(csv, line)) rows.push_back(Fields(line));
    return rows;
}

double Read(const std::string& field) {
    return std::strtod(field.c_str(), nullptr);
}

TEST(SweepCsvTest, PowerAndItsIntervalAsWorkedByHand) {
    struct Case {
        int rejections, repeats, untestable;
        UntestableRule rule;
        int counted;
        double power, lower, upper;
    };
    const Case cases[] = {
        {0, 10, 0, UntestableRule::kReject, 0, 0.0, 0.0, 0.2775328},
        {10, 10, 0, UntestableRule::kReject, 10, 1.0, 0.7224672, 1.0},
        {50, 100, 0, UntestableRule::kReject, 50, 0.5, 0.4038315, 0.5961685},
        // 10 of the 60 rejections untestable: counted as acceptances, 50 of 100; left out, 50
        // of 90.
        {60, 100, 10, UntestableRule::kAccept, 50, 0.5, 0.4038315, 0.5961685},
        {60, 100, 10, UntestableRule::kExclude, 50, 50.0 / 90, 0.4527193, 0.6538434},
        {10, 10, 10, UntestableRule::kExclude, 0, -1, -1, -1},  // none testable: no power
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rejections) + " of " + std::to_string(c.repeats));
        SweepTable table;
        table.method = "exponential";
        table.rule = c.rule;
        table.rows = {{0.4, 50, 0.3, 0.05, c.repeats, c.rejections, c.untestable}};
        const auto rows = Rows(table);
        ASSERT_EQ(rows.size(), 1u);
        const std::vector<std::string>& row = rows[0];
        ASSERT_GE(row.size(), 11u);
        EXPECT_EQ(row[6], std::to_string(c.counted));
        EXPECT_EQ(row[10], std::to_string(c.untestable));
        if (c.power < 0) {
            EXPECT_EQ(row[7], "nan");
            EXPECT_EQ(row[8], "nan");
            EXPECT_EQ(row[9], "nan");
            continue;
        }
        const double power = Read(row[7]), lower = Read(row[8]), upper = Read(row[9]);
        EXPECT_DOUBLE_EQ(power, c.power);
        EXPECT_LE(lower, power);
        EXPECT_LE(power, upper);
        EXPECT_NEAR(lower, c.lower, 1e-7);
        EXPECT_NEAR(upper, c.upper, 1e-7);
    }
}

}  // namespace
