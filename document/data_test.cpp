/*
 * Reads frequency tables from a file or a descriptor and builds the test of one. Both readers feed
 * the text piece by piece to a DataTextReader and leave it to Outcome to return either the table
 * or a message. MakeDataTest runs the tests on a table and keeps it together with their rows.
 */
#include "document/data_test.h"

#include <utility>

#include "numerics/gof/estimated_test.h"
#include "platform/file_io.h"
#include "platform/quoted.h"

namespace {

// What the reader made of the pieces read, the reading's own failure coming first.
std::variant<DataTable, std::string> Outcome(bool read, const std::string& error,
                                             DataTextReader& reader, const std::string& name) {
    if (!read) return error;
    auto outcome = reader.Finish();
    if (auto* refusal = std::get_if<DataRefusal>(&outcome)) {
        return name + ", " + DataRefusalText(*refusal);
    }
    return std::get<DataTable>(std::move(outcome));
}

}  // namespace

double DataTest::ModelP() const {
    if (settings.hypothesis == Hypothesis::kP0Given) return p0;
    // With p estimated there must be at least one row. Its estimate is used if it has one;
    // otherwise p is computed from the table's counts.
    if (rows.front().pHat) return *rows.front().pHat;
    return MaximumLikelihoodP(table.counts.data(), static_cast<int>(table.counts.size()),
                              table.total);
}

DataTest MakeDataTest(std::string name, DataTable table, double p0, const TestSettings& settings,
                      const std::vector<Statistic>& statistics) {
    // The rows come first because the table is moved into the result below.
    std::vector<DataTestRow> rows = TestDataTable(table, p0, settings, statistics);
    DataTest test;
    test.name = std::move(name);
    test.table = std::move(table);
    test.p0 = p0;
    test.settings = settings;
    test.rows = std::move(rows);
    return test;
}

std::variant<DataTable, std::string> ReadDataFile(const std::string& path) {
    DataTextReader reader;
    std::string error;
    const bool read = ReadFileInPieces(
        path, [&](std::string_view piece) { return reader.Add(piece); }, error, "a data file");
    return Outcome(read, error, reader, Quoted(path));
}

std::variant<DataTable, std::string> ReadDataDescriptor(int fd, const std::string& name) {
    DataTextReader reader;
    std::string error;
    const bool read = ReadInPieces(
        fd, [&](std::string_view piece) { return reader.Add(piece); }, error);
    // The message is put together on every call, but Outcome returns it only when the reading
    // failed.
    return Outcome(read, name + " cannot be read: " + error, reader, name);
}
