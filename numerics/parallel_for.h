// The fast engine's parallel loop: indexes handed out to a team of workers.
#pragma once

#include <atomic>
#include <vector>

#include "numerics/study_progress.h"
#include "numerics/worker_pool.h"

namespace sivrak::engine {

// Runs fn(worker, i) for i in [0, count) on the team's workers, each index once, until
// `progress` is stopped. Each worker starts on a block of consecutive indexes of its own, and
// when it is done takes what is left of the others', one index at a time: consecutive
// repetitions share their hypothesis, whose grouping and rejection bounds a worker then makes
// for few of the hypotheses rather than all. The first exception of any worker stops the
// others at their next index and is thrown again here.
template <class Fn>
void ParallelFor(WorkerPool::Team& team, long long count, StudyProgress& progress, Fn fn) {
    struct alignas(64) Block {
        std::atomic<long long> next;
        long long end;
    };
    const int workers = team.Size();
    std::vector<Block> blocks(workers);
    for (int w = 0; w < workers; ++w) {
        blocks[w].next.store(count * w / workers, std::memory_order_relaxed);
        blocks[w].end = count * (w + 1) / workers;
    }
    team.Run([&](int worker) {
        try {
            for (int b = 0; b < workers; ++b) {
                Block& block = blocks[(worker + b) % workers];
                for (long long i;
                     !progress.Stopped() && (i = block.next.fetch_add(1)) < block.end;) {
                    fn(worker, i);
                }
            }
        } catch (...) {
            progress.Stop();
            throw;
        }
    });
    progress.Report();
}

}  // namespace sivrak::engine
