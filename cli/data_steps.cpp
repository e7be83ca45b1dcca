// The test of the user's data: a file of values or a frequency table against the geometric law
// of p0 given or with p estimated from the data.
#include <unistd.h>

#include <sstream>
#include <variant>

#include "cli/output.h"
#include "cli/refusal.h"
#include "cli/step_messages.h"
#include "cli/step_runs.h"
#include "cli/words.h"
#include "document/data_test.h"
#include "numerics/models/count_models.h"
#include "platform/quoted.h"
#include "view/page_csv.h"

namespace {

// Data without a degree of freedom is no fault of the run: its rows say so with an empty
// p-value, and a table of many files keeps a row for each.
void WarnUntestable(const Step& step, const DataTest& test) {
    const DataTestRow& row = test.rows.front();
    if (row.pAsymptotic) return;
    std::ostringstream text;
    if (row.hypothesis == Hypothesis::kP0Given) {
        text << "the data form a single group under p0 = " << step.args[1]
             << ", with no degree of freedom to test: the p-values are left empty";
    } else if (!row.pHat) {
        text << "the grouped likelihood of the data has no maximum (every value lies in the last "
                "group): the p-values are left empty";
    } else {
        text << "the data form " << row.groups << (row.groups == 1 ? " group" : " groups")
             << " under p-hat = " << ModelNumber(*row.pHat)
             << ", with no degree of freedom to test once p is estimated (it takes one): the "
                "p-values are left empty";
    }
    StepWarning(step, text.str(), HookSlot<MessageSink>().load());
}

}  // namespace

void RunTest(Session& s, const Step& step) {
    const std::string& path = step.args[0];
    const HypothesisWords hypothesis = ReadHypothesis(step.form->values[1], step.args[1]);
    if (s.options.fixedGroups && hypothesis.kind != Hypothesis::kP0Given) {
        // With p estimated the groups and their probabilities move with each sample's estimate:
        // fixed, the samples would test the data's estimate as if it were a p0 given.
        Refuse("--fixed-groups is for p0 given: with p estimated (" +
               std::string(HypothesisWord(hypothesis.kind)) +
               ") each bootstrap sample is estimated and grouped anew, as the data were");
    }
    const bool standardInput = path == "-";
    const std::string name = standardInput ? std::string("standard input") : Escaped(path);
    auto read = standardInput ? ReadDataDescriptor(STDIN_FILENO, name) : ReadDataFile(path);
    if (const auto* error = std::get_if<std::string>(&read)) Refuse(*error);
    TestSettings settings = s.options.settings;
    settings.hypothesis = hypothesis.kind;
    DataTest test = MakeDataTest(name, std::get<DataTable>(std::move(read)), hypothesis.p0,
                                 settings, s.options.statistics);
    WarnUntestable(step, test);
    StepMessages messages(step);
    s.doc.ShowDataTestSimulated(std::move(test), s.options.monteCarlo, s.options.fixedGroups);
    Write("-", DataTestCsv(*s.doc.DataTestShown()));
}
