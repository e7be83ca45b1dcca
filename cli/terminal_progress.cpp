#include "cli/terminal_progress.h"

#include <algorithm>
#include <cstdio>
#include <utility>

void TerminalProgress::Begin(const std::string& what) {
    m_what = what;
    m_start = std::chrono::steady_clock::now();
    m_shown = -1;
}

bool TerminalProgress::OnProgress(long long done, long long total) {
    if (total <= 0) return true;
    const int percent = static_cast<int>(100.0 * static_cast<double>(done) / total);
    if (percent == m_shown) return true;
    if (m_shown < 0 &&
        std::chrono::steady_clock::now() - m_start < std::chrono::milliseconds(500)) {
        return true;
    }
    m_shown = percent;
    m_width = std::fprintf(stderr, "\rsivrak-cli: %s %d%%", m_what.c_str(), percent);
    std::fflush(stderr);
    return true;
}

void TerminalProgress::End() {
    if (m_shown >= 0) std::fprintf(stderr, "\r%*s\r", std::max(0, m_width), "");
    m_shown = -1;
}

SearchLog::SearchLog(bool enabled, std::string step)
    : m_enabled(enabled), m_step(std::move(step)), m_last(std::chrono::steady_clock::now()) {}

void SearchLog::Evaluating(int n, int evaluated) {
    m_n = n;
    m_evaluated = evaluated;
    OnProgress(0, 1);
}

void SearchLog::OnProgress(long long done, long long total) {
    if (!m_enabled || total <= 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_last < kEvery) return;
    m_last = now;
    const int percent = static_cast<int>(100.0 * static_cast<double>(done) / total);
    std::fprintf(stderr,
                 "sivrak-cli: %s: evaluating n = %d (%d%% of its samples); %d sizes evaluated\n",
                 m_step.c_str(), m_n, percent, m_evaluated);
    std::fflush(stderr);
}
