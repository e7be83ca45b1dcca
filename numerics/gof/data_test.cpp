#include "numerics/gof/data_test.h"

#include "numerics/distributions/exact_chi_square.h"
#include "numerics/models/sample.h"
#include "numerics/models/variates.h"

std::vector<DataTestRow> TestDataTable(const DataTable& table, double p0,
                                       const TestSettings& settings,
                                       const std::vector<Statistic>& statistics) {
    // The table as a tabulated sample: its classes are the values 0 .. greatest, as a drawn
    // sample's are, so that the test groups them by the same walk.
    Sample sample(0);
    sample.m_size = table.total;
    sample.m_classes = static_cast<int>(table.counts.size());
    sample.m_frequencies = table.counts;
    const ExpGeom hypothesis(p0);
    ChiSquareTest test(&hypothesis, &sample);
    test.Group(settings);
    std::vector<DataTestRow> rows;
    for (const Statistic& statistic : StatisticsOr(statistics, settings)) {
        DataTestRow row{statistic, test.m_classes, test.StatisticBy(statistic), std::nullopt};
        if (!CannotAccept(row.groups)) {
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
