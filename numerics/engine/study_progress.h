// A study's progress and its stop, shared by the fast engine's workers.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

namespace sivrak::engine {

// Workers add the repetitions they finish; the calling thread (worker 0) passes the count on to
// the callback, which may ask to stop.
//
// Each worker counts on a cache line of its own and adds to the shared count a step at a time,
// a thousandth of the study: a count that every worker added to after every few samples, beside
// the stop that they all read before every task, travelled between their cores each time, and
// took a quarter of two workers' time scoring trial-by-trial rounds.
class StudyProgress {
  public:
    StudyProgress(const std::function<bool(long long, long long)>& report, long long total,
                  int workers)
        : m_report(report),
          m_total(total),
          m_step(std::max<long long>(1, total / 1024)),
          m_unsent(static_cast<std::size_t>(std::max(1, workers))) {}

    void Add(int worker, long long repetitions) {
        long long& unsent = m_unsent[static_cast<std::size_t>(worker)].count;
        unsent += repetitions;
        if (unsent < m_step) return;
        const long long done = Send(unsent);
        if (worker == 0) Tell(done);
    }
    // At the end of a worker's part of a phase: what it has not added yet.
    void Flush(int worker) { Send(m_unsent[static_cast<std::size_t>(worker)].count); }
    // From the calling thread after a phase: it hears at least once a phase, even when the
    // other workers took every piece of work.
    void Report() {
        Flush(0);
        if (!Stopped()) Tell(m_done.load(std::memory_order_relaxed));
    }
    void Stop() { m_stopped.store(true, std::memory_order_relaxed); }
    bool Stopped() const { return m_stopped.load(std::memory_order_relaxed); }

  private:
    struct alignas(64) Unsent {
        long long count = 0;
    };

    // Adds `unsent` to the shared count and clears it; the count then.
    long long Send(long long& unsent) {
        const long long done = m_done.fetch_add(unsent, std::memory_order_relaxed) + unsent;
        unsent = 0;
        return done;
    }
    void Tell(long long done) {
        if (m_report && !m_report(done, m_total)) Stop();
    }

    const std::function<bool(long long, long long)>& m_report;
    const long long m_total;
    const long long m_step;
    std::vector<Unsent> m_unsent;
    alignas(64) std::atomic<long long> m_done{0};
    alignas(64) std::atomic<bool> m_stopped{false};
};

}  // namespace sivrak::engine
