// sivrak-cli: the document driven from the command line, for scripted, reproducible studies.
//
//     sivrak-cli [OPTION...] STEP...
//
// The steps run in order on one document through the same commands, dialogs and report code
// as the window, so a study gives what the window gives. Its parts: the options (options.h),
// the steps (steps.h, one row each, run by document_steps.cpp and sweep_steps.cpp), how their
// words are read (words.h), the standard streams (output.h) and the terminal's progress line
// (terminal_progress.h).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/output.h"
#include "cli/refusal.h"
#include "cli/steps.h"
#include "cli/terminal_progress.h"
#include "document/sivrak_doc.h"
#include "platform/message_box.h"
#include "res/version.h"
#include "view/sivrak_view.h"

namespace {

std::string Usage() {
    return "Usage: sivrak-cli [OPTION...] STEP...\n"
           "\n"
           "Runs the steps in order on one experiment document, as the same commands in the\n"
           "window would.\n"
           "\n" +
           StepsUsage() + "\n" + OptionsUsage() +
           "\n"
           "Values are whole words: integers such as 10000 or +100, numbers such as 0.25 or\n"
           "1e-4; lists separate their values by commas, so a decimal comma reads as a\n"
           "separator. A refused step prints one line on standard error and ends with status\n"
           "2, before any step runs when it can be told then. A reader that closes standard\n"
           "output early (| head) ends the run quietly with status 141. On a terminal, long\n"
           "steps show how far they are on standard error.\n";
}

// Every step is checked before the first one runs, so that a mistake anywhere leaves no
// half-made files behind; then they run in order until one is refused.
int RunSteps(const std::vector<std::string>& words, const Options& options) {
    std::string current;
    TerminalProgress progress;
    const ScopedHook<ProgressSink> shown(::isatty(STDERR_FILENO) == 1 ? &progress : nullptr);
    std::string reason;
    try {
        const std::vector<Step> steps = SplitSteps(words, current);
        CheckSteps(steps, options, current);
        const auto any = [&](PartUse use) {
            return std::any_of(steps.begin(), steps.end(),
                               [&](const Step& step) { return step.form->parts == use; });
        };
        const bool sweeps = any(PartUse::kDraws);
        if (options.split && !sweeps && !any(PartUse::kCombines)) {
            std::cerr << "sivrak-cli: --part splits the sweep steps (or names the parts combine "
                         "adds up), and there is none\n";
            return kRefused;
        }
        if (options.split && sweeps && !SourceRunsInParts(options.source)) {
            std::cerr << "sivrak-cli: --part needs --source "
                      << RandomSourceName(RandomSourceKind::kPhilox) << ": the "
                      << RandomSourceName(options.source)
                      << " source's trial-by-trial samples cannot be placed, so its sweeps run "
                         "whole\n";
            return kRefused;
        }
        CSivrakDoc doc;    // seeds from the clock
        CSivrakView view;  // follows the document as the window's would, for export
        PrepareDocument(options, doc, view);
        Session session{options, doc, view};
        for (const Step& step : steps) {
            current = step.description;
            progress.Begin(step.form->name);
            RunStep(session, step);
            progress.End();
        }
        return 0;
    } catch (const Refusal& refusal) {
        reason = refusal.reason;
    } catch (const std::bad_alloc&) {
        reason = kOutOfMemoryMessage;
    }
    progress.End();
    std::cerr << "sivrak-cli: " << current << ": " << reason << '\n';
    return kRefused;
}

int Main(const std::vector<std::string>& words) {
    Options options;
    std::size_t first = 0;
    OptionsEnd end;
    try {
        end = ReadOptions(words, options, first);
    } catch (const Refusal& refusal) {
        std::cerr << "sivrak-cli: " << refusal.reason << '\n';
        return kRefused;
    }
    std::string error;
    if (end != OptionsEnd::kSteps) {
        const std::string text =
            end == OptionsEnd::kHelp ? Usage() : std::string("sivrak-cli ") + SIVRAK_VERSION + "\n";
        if (WriteStandardOutput(text, error)) return 0;
        std::cerr << "sivrak-cli: " << error << '\n';
        return kRefused;
    }
    if (first == words.size()) {
        std::cerr << Usage();
        return kRefused;
    }
    return RunSteps(
        std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(first), words.end()),
        options);
}

}  // namespace

int main(int argc, char** argv) {
    PrepareStandardStreams();
    try {
        return Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const OutputClosed&) {
        return kOutputClosed;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "sivrak-cli: %s\n", kOutOfMemoryMessage);
        return kRefused;
    }
}
