#include "numerics/gof/data_test.h"

#include <cmath>

#include "numerics/distributions/exact_chi_square.h"
#include "numerics/gof/estimated_test.h"
#include "numerics/models/sample.h"
#include "numerics/models/variates.h"

ChiSquareTest DataGroups(const DataTable& table, double p0, const TestSettings& settings) {
    // The table as a tabulated sample: its classes are the values 0 .. greatest, as a drawn
    // sample's are, so that the test groups them by the same walk.
    Sample sample(0);
    sample.m_size = table.total;
    sample.m_classes = static_cast<int>(table.counts.size());
    sample.m_frequencies = table.counts;
    const ExpGeom hypothesis(p0);
    ChiSquareTest test(&hypothesis, &sample);
    test.Group(settings);
    return test;
}

namespace {

// The rows with p estimated: the table scored as a sample is, the groups those of p-hat.
std::vector<DataTestRow> TestDataEstimated(const DataTable& table, const TestSettings& settings,
                                           const std::vector<Statistic>& statistics) {
    const std::vector<Statistic> asked = StatisticsOr(statistics, settings);
    std::vector<double> values(asked.size());
    EstimatedTest test;
    const int k = static_cast<int>(table.counts.size());
    test.Score(table.counts.data(), k, table.total, settings, asked.data(),
               static_cast<int>(asked.size()), values.data());
    // Without a grouped estimate Score gives 0 groups: the row keeps those made under p-hat.
    const int groups = test.Test().m_classes;
    const bool estimated = !std::isnan(test.Estimate());
    std::vector<DataTestRow> rows;
    for (std::size_t s = 0; s < asked.size(); ++s) {
        DataTestRow row{asked[s],    groups, values[s], std::nullopt, settings.hypothesis,
                        std::nullopt};
        if (estimated) row.pHat = test.Estimate();
        if (estimated && !CannotAccept(groups, settings.hypothesis)) {
            row.pAsymptotic = ChiSquarePLevelBy(settings.tails, row.value, row.DegreesOfFreedom());
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

std::vector<DataTestRow> TestDataTable(const DataTable& table, double p0,
                                       const TestSettings& settings,
                                       const std::vector<Statistic>& statistics) {
    if (settings.hypothesis != Hypothesis::kP0Given) {
        return TestDataEstimated(table, settings, statistics);
    }
    const ChiSquareTest test = DataGroups(table, p0, settings);
    std::vector<DataTestRow> rows;
    for (const Statistic& statistic : StatisticsOr(statistics, settings)) {
        DataTestRow row{statistic,    test.m_classes,       test.StatisticBy(statistic),
                        std::nullopt, Hypothesis::kP0Given, std::nullopt};
        if (!CannotAccept(row.groups, row.hypothesis)) {
            row.pAsymptotic = ChiSquarePLevelBy(settings.tails, row.value, row.DegreesOfFreedom());
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<double> DataExpectedCounts(const DataTable& table, double p0, LastClass last) {
    const int k = static_cast<int>(table.counts.size());
    std::vector<double> expected(k);
    ClassProbabilities(ExpGeom(p0), k, expected.data(), last);
    for (double& e : expected) e *= table.total;
    return expected;
}
