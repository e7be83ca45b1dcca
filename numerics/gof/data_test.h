// The test of the user's data, a frequency table, against the geometric law of p0 given: its
// classes grouped by the rule a sample's are (chisquare.h), each statistic asked for over the
// same groups, with its asymptotic p-value.
#pragma once

#include <optional>
#include <vector>

#include "numerics/gof/chisquare.h"
#include "numerics/gof/test_settings.h"
#include "numerics/models/data_text.h"

struct DataTestRow {
    Statistic statistic;
    int groups = 0;
    double value = 0.0;
    // 1 - the chi-square law on groups - 1 degrees of freedom at the value, the tail as the
    // settings say; none for data left with a single group, which has no degree of freedom.
    std::optional<double> pAsymptotic;
    int DegreesOfFreedom() const { return groups - 1; }
};

// A row for each of `statistics` (the settings' statistic where it is empty), in their order;
// p0 must lie in (0, 1). The settings' hypothesis is p0 given.
std::vector<DataTestRow> TestDataTable(const DataTable& table, double p0,
                                       const TestSettings& settings,
                                       const std::vector<Statistic>& statistics);

// The count n P(v) each value v = 0 .. counts.size() - 1 of the table expects under p0, the last
// as `last` says: the open tail (as the test takes it) or the value alone (the bar chart's bar).
std::vector<double> DataExpectedCounts(const DataTable& table, double p0, LastClass last);
