// The steps that are the document's own: the window's commands, reports and exports.
#include <algorithm>
#include <new>

#include "cli/output.h"
#include "cli/page_export_step.h"
#include "cli/refusal.h"
#include "cli/step_messages.h"
#include "cli/step_runs.h"
#include "numerics/models/geom_method.h"
#include "platform/dialog.h"
#include "platform/file_io.h"
#include "platform/progress.h"
#include "platform/quoted.h"
#include "res/resource.h"
#include "view/page_csv.h"

namespace {

// Fills a dialog's controls from the words of a step and presses OK: the values go through
// the dialog's own data exchange. The step's words were checked against the same ranges before
// any step ran, so a failing field is a fault of the program, reported as the step's refusal.
class WordsRunner : public DialogRunner {
  public:
    explicit WordsRunner(const Step& step) : m_installed(this) {
        for (std::size_t i = 0; i < step.form->values.size(); ++i) {
            const ValueForm& value = step.form->values[i];
            if (value.controlId == IDC_BERNULLY) {
                m_radioFirst = IDC_BERNULLY;
                // The check let through only words that name a method.
                m_radioPosition =
                    static_cast<int>(MethodWord(step.args[i]).value_or(GeomMethod::kBernully));
            } else if (value.controlId != 0) {
                m_fields.push_back({value.controlId, value.name, step.args[i]});
            }
        }
    }
    WordsRunner(const WordsRunner&) = delete;
    WordsRunner& operator=(const WordsRunner&) = delete;

    int Run(CDialog& dialog) override {
        dialog.UpdateData(false);
        if (m_radioFirst) dialog.Controls().SetRadioPosition(m_radioFirst, m_radioPosition);
        for (const Field& f : m_fields) dialog.Controls().SetText(f.controlId, f.text);
        m_ran = true;
        if (dialog.UpdateData(true)) return IDOK;
        const DataExchangeFailure& failure = dialog.LastFailure();
        std::string name = "field " + std::to_string(failure.controlId);
        for (const Field& f : m_fields) {
            if (f.controlId == failure.controlId) name = f.name + " " + QuotedShort(f.text);
        }
        Refuse(name + ": " + failure.message);
    }

    bool HasFields() const { return !m_fields.empty(); }
    bool Ran() const { return m_ran; }

  private:
    struct Field {
        int controlId;
        std::string name;
        std::string text;
    };
    ScopedHook<DialogRunner> m_installed;
    int m_radioFirst = 0;
    int m_radioPosition = 0;
    std::vector<Field> m_fields;
    bool m_ran = false;
};

// Carries out the window's command `id` with the step's words in its dialog.
void RunCommand(Session& s, const Step& step, unsigned id) {
    WordsRunner runner(step);
    StepMessages messages(step);
    s.doc.OnCmdMsg(id, nullptr);
    // A command with a dialog that never asked for it did nothing.
    if (runner.HasFields() && !runner.Ran()) Refuse("the command did not run");
}

// A file the step writes is checked before any step runs: a folder, a device or a read-only
// file is refused then, not after earlier steps wrote theirs.
void CheckTarget(const std::string& path) {
    std::string error;
    if (path != "-" && !CheckSaveTarget(path, error)) Refuse(error);
}

}  // namespace

void CheckParameters(const Step& step, const Options&, const Foreseen&) {
    const std::string& method = step.args[0];
    if (!MethodWord(method)) {
        Refuse("METHOD " + QuotedShort(method) + ": use bernully (or bernoulli) or exponential");
    }
}

void RunParameters(Session& s, const Step& step) {
    RunCommand(s, step, ID_MODEL_PARAMETERS);
}

void RunGenerate(Session& s, const Step& step) {
    RunCommand(s, step, ID_MODEL_GENERATESAMPLE);
}

void RunPLevels(Session& s, const Step& step) {
    const std::vector<ValueForm>& values = step.form->values;
    const HypothesisWords hypothesis = ReadHypothesis(values[0], step.args[0]);
    if (hypothesis.kind == Hypothesis::kP0Given) return RunCommand(s, step, ID_MODEL_PLEVELS);
    // The window's dialog asks for a p0: an estimate runs the experiment without it.
    StepMessages messages(step);
    try {
        s.doc.RunEstimatedPLevels(hypothesis.kind, ReadInteger(values[1], step.args[1]));
    } catch (const CExperimentCancelled&) {
        Refuse("the p-levels were stopped");
    }
}

void RunPower(Session& s, const Step& step) {
    RunCommand(s, step, ID_MODEL_POWERFROMP);
}

void RunOpen(Session& s, const Step& step) {
    StepMessages messages(step);
    if (!s.doc.OnOpenDocument(step.args[0])) {
        Refuse(messages.Last().empty() ? "cannot open " + QuotedShort(step.args[0])
                                       : messages.Last());
    }
}

void CheckSave(const Step& step, const Options&, const Foreseen&) {
    CheckTarget(step.args[0]);
}

void RunSave(Session& s, const Step& step) {
    const std::string& path = step.args[0];
    if (path == "-") {
        CArchive ar;
        s.doc.Serialize(ar);
        Write("-", ar.Bytes());
        return;
    }
    StepMessages messages(step);
    if (!s.doc.OnSaveDocument(path)) {
        Refuse(messages.Last().empty() ? "cannot save " + QuotedShort(path) : messages.Last());
    }
}

void CheckExportStep(const Step& step, const Options&, const Foreseen&) {
    std::string error;
    if (!CheckExport(step.args[0], error)) Refuse(error);
    CheckTarget(step.args[0]);
}

void RunExport(Session& s, const Step& step) {
    const std::string& path = step.args[0];
    std::string bytes, error;
    bool ok = false;
    try {
        ok = PageExportBytes(s.view, s.options.size, path, bytes, error);
    } catch (const std::bad_alloc&) {
        error = kOutOfMemoryMessage;
    }
    if (!ok) Refuse(error);
    Write(path, bytes);
}

void RunExportPLevels(Session& s, const Step& step) {
    std::string text, error;
    if (!PLevelsList(s.doc.ShownPage(), text, error)) Refuse(error);
    Write(step.args[0], text);
}
