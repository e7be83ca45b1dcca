// A study's progress and its stop, shared by the fast engine's workers.
#pragma once

#include <atomic>
#include <functional>

namespace sivrak::engine {

// Workers add the repetitions they finish; the calling thread (worker 0) passes the count on to
// the callback, which may ask to stop.
class StudyProgress {
  public:
    StudyProgress(const std::function<bool(long long, long long)>& report, long long total)
        : m_report(report), m_total(total) {}

    void Add(int worker, long long repetitions) {
        const long long done =
            m_done.fetch_add(repetitions, std::memory_order_relaxed) + repetitions;
        if (worker == 0) Tell(done);
    }
    // From the calling thread after a phase: it hears at least once a phase, even when the
    // other workers took every piece of work.
    void Report() {
        if (!Stopped()) Tell(m_done.load(std::memory_order_relaxed));
    }
    void Stop() { m_stopped.store(true, std::memory_order_relaxed); }
    bool Stopped() const { return m_stopped.load(std::memory_order_relaxed); }

  private:
    void Tell(long long done) {
        if (m_report && !m_report(done, m_total)) Stop();
    }

    const std::function<bool(long long, long long)>& m_report;
    long long m_total;
    std::atomic<long long> m_done{0};
    std::atomic<bool> m_stopped{false};
};

}  // namespace sivrak::engine
