// The fast engine's parallel loop: indexes handed out to a team of workers.
#pragma once

#include <atomic>
#include <vector>

#include "numerics/engine/study_progress.h"
#include "numerics/engine/worker_pool.h"

namespace sivrak::engine {

// Indexes [0, count) cut into a block of consecutive ones for each worker. Each worker takes its
// own block first and then what is left of the others', one index at a time: the work stays
// where its worker put it (the trial-by-trial rounds' stretches are scored by the worker that
// drew them, from its own cache) unless a worker falls behind.
class IndexBlocks {
  public:
    IndexBlocks(int workers, long long count) : m_blocks(static_cast<std::size_t>(workers)) {
        for (int w = 0; w < workers; ++w) {
            m_blocks[w].next.store(count * w / workers, std::memory_order_relaxed);
            m_blocks[w].end = count * (w + 1) / workers;
        }
    }

    // fn(i) for the indexes `worker` takes, until none is left or stopped() says so.
    template <class Stopped, class Fn>
    void Take(int worker, Stopped stopped, Fn fn) {
        const int workers = static_cast<int>(m_blocks.size());
        for (int b = 0; b < workers; ++b) {
            Block& block = m_blocks[(worker + b) % workers];
            for (long long i; !stopped() && (i = block.next.fetch_add(1)) < block.end;) fn(i);
        }
    }

  private:
    struct alignas(64) Block {
        std::atomic<long long> next;
        long long end;
    };
    std::vector<Block> m_blocks;
};

// Runs fn(worker, i) for i in [0, count) on the team's workers, each index once, until
// `progress` is stopped, the indexes cut into IndexBlocks: consecutive repetitions share their
// hypothesis, whose grouping and rejection bounds a worker then makes for few of the hypotheses
// rather than all. The first exception of any worker stops the others at their next index and
// is thrown again here.
template <class Fn>
void ParallelFor(WorkerPool::Team& team, long long count, StudyProgress& progress, Fn fn) {
    IndexBlocks blocks(team.Size(), count);
    team.Run([&](int worker) {
        try {
            blocks.Take(
                worker, [&] { return progress.Stopped(); }, [&](long long i) { fn(worker, i); });
            progress.Flush(worker);
        } catch (...) {
            progress.Stop();
            throw;
        }
    });
    progress.Report();
}

}  // namespace sivrak::engine
