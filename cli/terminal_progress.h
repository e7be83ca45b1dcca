// How far a long step is, on standard error: over in place on a terminal, and a line now and
// then for a long search when standard error is a file or a pipe.
#pragma once

#include <chrono>
#include <string>

#include "platform/progress.h"

// Shows how far a long step is, on standard error when it is a terminal: one line, written over
// in place from half a second into the step on, and wiped when the step ends. The experiments
// report from the thread that runs the step, which is the only one writing then.
class TerminalProgress : public ProgressSink {
  public:
    void Begin(const std::string& what);
    bool OnProgress(long long done, long long total) override;
    void End();

  private:
    std::string m_what;
    std::chrono::steady_clock::time_point m_start;
    int m_shown = -1;
    int m_width = 0;
};

// How far a search for n is when standard error is no terminal (a log, a batch job's file): a
// line at most every kEvery, naming the step, the n being evaluated, how far that n is and how
// many were evaluated before it; nothing in the first kEvery, so short searches stay silent.
// A terminal has TerminalProgress instead.
class SearchLog {
  public:
    static constexpr std::chrono::seconds kEvery{10};
    // Silent unless `enabled`; `step` names the step in the lines.
    SearchLog(bool enabled, std::string step);
    // The evaluation of n begins, after `evaluated` others.
    void Evaluating(int n, int evaluated);
    // How far the evaluation of the current n is.
    void OnProgress(long long done, long long total);

  private:
    bool m_enabled;
    std::string m_step;
    std::chrono::steady_clock::time_point m_last;
    int m_n = 0;
    int m_evaluated = 0;
};
