// How far a long step is, on standard error when it is a terminal.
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
