// The test of the user's data, a frequency table, against the geometric law of p0 given or with
// p estimated from the data: its classes grouped by the rule a sample's are (chisquare.h, and
// estimated_test.h under an estimate), each statistic asked for over the same groups, with its
// asymptotic p-value.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "numerics/gof/chisquare.h"
#include "numerics/gof/test_settings.h"
#include "numerics/models/data_text.h"

struct DataTestRow {
    Statistic statistic;
    int groups = 0;
    double value = 0.0;
    // 1 - the chi-square law on the row's degrees of freedom at the value, the tail as the
    // settings say; none for data left without a degree of freedom (a single group for p0
    // given, fewer than three groups, or no grouped estimate, for p estimated).
    std::optional<double> pAsymptotic;
    Hypothesis hypothesis = Hypothesis::kP0Given;
    // The estimate the value is summed under (p-hat for ml, the grouped estimate for grouped);
    // none for p0 given, or where the grouped likelihood has no maximum.
    std::optional<double> pHat;
    // groups - 1 less the estimated parameter, 0 for data left without any.
    int DegreesOfFreedom() const { return std::max(0, ::DegreesOfFreedom(groups, hypothesis)); }
};

// A row for each of `statistics` (the settings' statistic where it is empty), in their order,
// as settings.hypothesis says: against p0, which must lie in (0, 1), for p0 given; with p
// estimated by EstimatedTest, the engines' own test of a sample, p0 unused, otherwise.
std::vector<DataTestRow> TestDataTable(const DataTable& table, double p0,
                                       const TestSettings& settings,
                                       const std::vector<Statistic>& statistics);

// The data's groups under p0 by the settings' rule, as a test of p0 given sums its rows on them.
ChiSquareTest DataGroups(const DataTable& table, double p0, const TestSettings& settings);

// The count n P(v) each value v = 0 .. counts.size() - 1 of the table expects under p0, the last
// as `last` says: the open tail (as the test takes it) or the value alone (the bar chart's bar).
std::vector<double> DataExpectedCounts(const DataTable& table, double p0, LastClass last);
