// When the document counts as modified: from an experiment's results until a save writes them
// or a report replaces them; never by what changes no result, fails or is stopped.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "platform/file_io.h"
#include "platform/progress.h"

namespace {

// Answering false to a progress report cancels the running experiment, which then throws
// CExperimentCancelled.
class StopAtFirst : public ProgressSink {
  public:
    bool OnProgress(long long, long long) override { return false; }
};

struct Step {
    const char* what;
    std::function<void()> act;
    // Checked right after act; every step works on the same document, so the flag a step starts
    // from is the one the step before it left.
    bool modified;  // afterwards
};

TEST_F(DocTest, ModifiedFromResultsUntilSavedOrReplaced) {
    const std::string report = ::testing::TempDir() + "sivrak_modified_report.txt";
    const std::string empty = ::testing::TempDir() + "sivrak_modified_empty.txt";
    const std::string notReport = ::testing::TempDir() + "sivrak_modified_not_a_report.txt";
    std::string error;
    // The steps that open these two files need them on disk, so a failed write ends the test here.
    ASSERT_TRUE(WriteFileAtomically(empty, "", error)) << error;
    ASSERT_TRUE(WriteFileAtomically(notReport, "#!/bin/sh\n", error)) << error;
    const auto parameters = [this] { Parameters(1, "0.3", "40"); };
    // The dialog is answered directly, not through PLevels, so that EXPECT_THROW wraps the command
    // alone. The hook goes when the lambda returns, so later experiments run to their end.
    const auto stopped = [this] {
        StopAtFirst stop;
        const ScopedHook<ProgressSink> stopping(&stop);
        dialogs.answers.push_back({{{IDC_PARAMETER, "0.3"}, {IDC_COUNT, "5000"}}, {}, true});
        EXPECT_THROW(Command(ID_MODEL_PLEVELS), CExperimentCancelled);
    };
    // The inner lambda copies path and opens because it runs only in the loop below, when the
    // arguments of this call are gone.
    const auto open = [this](const std::string& path, bool opens) {
        return [this, path, opens] { EXPECT_EQ(doc.OnOpenDocument(path), opens); };
    };
    const auto save = [this](const std::string& path, bool saves) {
        return [this, path, saves] { EXPECT_EQ(doc.OnSaveDocument(path), saves); };
    };

    // The order matters. The stopped experiment and the sweep follow a save, so they start from
    // false and would show a flag wrongly set; the failed save and the cancelled dialog start from
    // true and would show one wrongly cleared. The report opened near the end is the one "a save"
    // wrote, with 30 p-levels.
    const std::vector<Step> steps = {
        {"a new document", [this] { EXPECT_TRUE(doc.OnNewDocument()); }, false},
        {"Parameters gives no result", parameters, false},
        {"Generate Sample", [this] { Command(ID_MODEL_GENERATESAMPLE); }, true},
        {"a save that fails", save(::testing::TempDir() + "no-such-folder/r.txt", false), true},
        {"a cancelled dialog",
         [this] {
             // With ok false the script returns IDCANCEL before any control is filled in or read
             // back.
             dialogs.answers.push_back({{}, {}, false});
             Command(ID_MODEL_PLEVELS);
         },
         true},
        {"PLevels", [this] { PLevels("0.3", "30"); }, true},
        {"a save", save(report, true), false},
        {"a stopped experiment", stopped, false},
        {"the power sweep, which no report carries",
         [this] {
             dialogs.answers.push_back({{{IDC_TRUE_PS, "0.3"},
                                         {IDC_HYPOTHESES, "0.5"},
                                         {IDC_SAMPLE_SIZES, "40"},
                                         {IDC_LEVELS, "0.05"},
                                         {IDC_REPETITIONS, "20"}},
                                        {},
                                        true});
             Command(ID_MODEL_SWEEP);
         },
         false},
        {"Power from p", [this] { Power("0.05", "40"); }, true},
        {"Parameters keeps results unsaved", parameters, true},
        {"a file that is no report", open(notReport, false), true},
        {"an empty file, which is not read", open(empty, true), true},
        {"a report read back, its p-levels simulated anew", open(report, true), false},
        {"a new document again", [this] { EXPECT_TRUE(doc.OnNewDocument()); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(doc.IsModified(), step.modified);
    }
    // A command that opened no dialog would leave its answer queued, even where the flag came out
    // as expected.
    EXPECT_TRUE(dialogs.answers.empty());
    for (const std::string& path : {report, empty, notReport}) std::remove(path.c_str());
}

}  // namespace
