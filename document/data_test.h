// The test of the user's data as the document shows it: which data, its frequency table, the
// hypothesis and the test's rows; and the reading of a data file into such a table.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "numerics/gof/data_test.h"
#include "numerics/gof/test_settings.h"
#include "numerics/models/data_text.h"
#include "numerics/studies/data_monte_carlo.h"

struct DataTest {
    std::string name;  // the file as the user named it; "standard input" for "-"
    DataTable table;
    double p0 = 0.5;
    TestSettings settings;
    std::vector<DataTestRow> rows;
    // The Monte Carlo p-value of each row from that many samples under p0 (or under the
    // estimate, a parametric bootstrap); none for 0 (none asked for, or data left without a
    // degree of freedom, which has none to compare). With fixedGroups the samples were counted
    // into the data's own groups rather than grouped by its rule.
    int monteCarloSamples = 0;
    bool fixedGroups = false;
    std::vector<MonteCarloPValue> monteCarlo;
    // The p of the model the data are set against: p0, or the rows' estimate (p-hat where the
    // grouped likelihood has no maximum).
    double ModelP() const;
};

// The data test of `table` against p0 with every statistic of `statistics` (the settings'
// alone where it is empty).
DataTest MakeDataTest(std::string name, DataTable table, double p0, const TestSettings& settings,
                      const std::vector<Statistic>& statistics);

// The regular file at `path` read as data (data_text.h), whatever its size, in pieces. On
// refusal the message names the file and, where it is the text's, the line and the reason.
std::variant<DataTable, std::string> ReadDataFile(const std::string& path);
// The descriptor read so to its end (standard input); `name` is what the message calls it.
std::variant<DataTable, std::string> ReadDataDescriptor(int fd, const std::string& name);
