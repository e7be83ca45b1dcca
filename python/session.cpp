/*
 * Checks the words already run together with the new ones as one command line, then runs only the
 * new steps on the kept document and view.
 */
#include "python/session.h"

#include "cli/output.h"
#include "cli/refusal.h"
#include "cli/steps.h"

CliSession::CliSession(const std::vector<std::string>& optionWords) {
    std::size_t next = 0;
    if (ReadOptions(optionWords, m_options, next) != OptionsEnd::kSteps ||
        next != optionWords.size()) {
        Refuse("the options hold a step or --help");
    }
    PrepareDocument(m_options, m_doc, m_view);
}

CliSession::~CliSession() {
    // The view is declared after the document and so destroyed first; it is detached while both
    // still exist.
    m_doc.RemoveView(&m_view);
}

std::vector<std::string> CliSession::Run(const std::vector<std::string>& stepWords) {
    std::vector<std::string> words = m_ran;
    const std::size_t before = words.size();
    words.insert(words.end(), stepWords.begin(), stepWords.end());
    std::string current;
    const std::vector<Step> steps = SplitSteps(words, current);
    CheckSteps(steps, m_options, current);
    m_warnings.texts.clear();
    OutputCapture capture;
    const ScopedHook<OutputCapture> captured(&capture);
    const ScopedHook<MessageSink> warned(&m_warnings);
    Session session{m_options, m_doc, m_view};
    std::size_t at = 0;
    for (const Step& step : steps) {
        // A step spans its name and arguments: with 3 words run before, steps starting at words 0
        // and 2 are skipped and the one at 3 runs.
        const std::size_t length = 1 + step.args.size();
        if (at >= before) {
            RunStep(session, step);
            // Recorded only once RunStep returns, so a step that throws adds nothing to what later
            // runs check.
            m_ran.push_back(step.form->name);
            m_ran.insert(m_ran.end(), step.args.begin(), step.args.end());
        }
        at += length;
    }
    return std::move(capture.pieces);
}

std::vector<double> CliSession::ShownPLevels() const {
    const PageData page = m_doc.ShownPage();
    if (page.pLevels == nullptr) return {};
    // Copies `repeats` values, so the result does not depend on the page's storage.
    return std::vector<double>(page.pLevels, page.pLevels + page.repeats);
}
