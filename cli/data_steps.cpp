// The test of the user's data: a file of values or a frequency table against the geometric law
// of p0 given.
#include <unistd.h>

#include <iostream>
#include <variant>

#include "cli/output.h"
#include "cli/refusal.h"
#include "cli/step_messages.h"
#include "cli/step_runs.h"
#include "document/data_test.h"
#include "platform/quoted.h"
#include "view/page_csv.h"

void RunTest(Session& s, const Step& step) {
    const std::string& path = step.args[0];
    const double p0 = ReadNumber(step.form->values[1], step.args[1]);
    const bool standardInput = path == "-";
    const std::string name = standardInput ? std::string("standard input") : Escaped(path);
    auto read = standardInput ? ReadDataDescriptor(STDIN_FILENO, name) : ReadDataFile(path);
    if (const auto* error = std::get_if<std::string>(&read)) Refuse(*error);
    DataTest test = MakeDataTest(name, std::get<DataTable>(std::move(read)), p0, s.options.settings,
                                 s.options.statistics);
    // Such data is no fault of the run: its rows say so with an empty p-value, and a table of
    // many files keeps a row for each.
    if (test.rows.front().groups < 2) {
        std::cerr << "sivrak-cli: " << step.description
                  << ": warning: the data form a single group under p0 = " << step.args[1]
                  << ", with no degree of freedom to test: the p-values are left empty\n";
    }
    StepMessages messages(step);
    s.doc.ShowDataTestSimulated(std::move(test), s.options.monteCarlo);
    Write("-", DataTestCsv(*s.doc.DataTestShown()));
}
