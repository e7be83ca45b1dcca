// Trial by trial on several workers.
//
// A sample's length in draws is random, so no worker can jump to where a sample begins. The
// workers split the stream into stretches of draws instead and draw each one whole, whatever
// variates it holds: every success ends a run of failures, and the runs joined at the
// stretches' edges (the failures before a stretch's first success belong to the run that began
// in the stretch before) are the variates, in order. A round is a handful of stretches per
// worker, sized for the variates still wanted; the engine cuts its samples from the round's
// variates and then draws the next round.
//
// Storage: the round's runs, 4 bytes a variate (a round aims at EngineTuning::roundVariates
// per worker), however many draws they take; no other state of the stream is kept.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numerics/engine/parallel_for.h"
#include "numerics/engine/worker_pool.h"
#include "numerics/random/stream.h"

namespace sivrak::kernels {
class KernelSet;
}

class TrialRounds {
    struct Stretch;

  public:
    // The stretches' storage, which a caller may keep from one study to the next.
    using Storage = std::vector<Stretch>;

    // Trials that succeed with probability p (threshold: FailureThreshold(p)), from `start`,
    // drawn into `storage`.
    TrialRounds(Storage& storage, RandomStream start, double p, std::uint32_t threshold,
                const sivrak::kernels::KernelSet& kernels, long long minStretchWords);

    // Draws the next round on the team: stretches for about `wanted` variates, with a little
    // to spare. `stopped` is asked between stretches. The variates of a round can number fewer
    // than wanted (the next round draws the rest) and more (the rest is not needed).
    template <class Stopped>
    void Draw(WorkerPool::Team& team, long long wanted, Stopped stopped);

    // The variates of the last round.
    long long Variates() const { return m_variates; }

    // Reads the round's variates in order from a position on.
    class Reader {
      public:
        // The next `count` variates: where they lie in the round when they lie together, else
        // copied to `buffer`, which has room for `count`.
        const int* Take(int count, int* buffer);
        // The next values that lie together, at most `most` (at least 1): where they lie, and
        // how many in `count`.
        const int* Next(int most, int& count);

      private:
        friend class TrialRounds;
        Reader(const TrialRounds& rounds, int stretch, long long offset)
            : m_rounds(&rounds), m_stretch(stretch), m_offset(offset) {}
        // Past the stretches read to the end.
        void Settle();
        const TrialRounds* m_rounds;
        int m_stretch;
        long long m_offset;
    };
    // A reader from the round's variate `index` on.
    Reader ReaderAt(long long index) const;

    // Where the stream stands just after the success that ends the round's variate `index`.
    RandomStream After(long long index) const;

  private:
    struct Stretch {
        RandomStream start;
        long long words = 0;
        long long leading = 0;   // failures before its first success
        long long trailing = 0;  // failures after its last success (all draws without one)
        // A variate per success, the first joined to the run before: runs[0 .. count). The
        // storage only grows, so that a round writes into it without clearing it first.
        std::vector<int> runs;
        long long count = 0;
        long long first = 0;  // the round's index of its first variate
    };
    void DrawStretch(Stretch& stretch) const;
    void Join();
    // The stretch that holds the round's variate `index`.
    int StretchOf(long long index) const;

    RandomStream m_next;  // the first draw of the next round
    double m_p;
    std::uint32_t m_threshold;
    const sivrak::kernels::KernelSet& m_kernels;
    long long m_minStretchWords;
    long long m_carry = 0;  // failures since the last success, before the next round
    Storage& m_stretches;
    int m_used = 0;  // stretches of the last round
    long long m_variates = 0;
};

template <class Stopped>
void TrialRounds::Draw(WorkerPool::Team& team, long long wanted, Stopped stopped) {
    // A few stretches a worker, so that one that draws slowly holds up no one for long; each
    // enough draws for its share by the mean of 1/p a variate, with five standard deviations
    // of the successes to spare (a round that falls short costs a round more; only the last
    // round's surplus goes unused).
    const long long count = std::max<long long>(1, 4LL * team.Size());
    const double mean = static_cast<double>(wanted);
    const double spare = 5.0 * std::sqrt(mean * (1.0 - m_p)) + 1.0;
    const double draws = (mean + spare) / m_p / static_cast<double>(count);
    const long long words = std::max(m_minStretchWords, static_cast<long long>(draws / 64.0) + 1);
    if (static_cast<long long>(m_stretches.size()) < count) m_stretches.resize(count);
    m_used = static_cast<int>(count);
    for (long long k = 0; k < count; ++k) {
        m_stretches[k].start = m_next.Ahead(static_cast<std::uint64_t>(k * words) * 64);
        m_stretches[k].words = words;
    }
    m_next = m_next.Ahead(static_cast<std::uint64_t>(count * words) * 64);
    // Each worker draws its own block of stretches first: the samples that lie in them are then
    // mostly scored by the same worker, whose cache still holds them.
    sivrak::engine::IndexBlocks blocks(team.Size(), count);
    team.Run([&](int worker) {
        blocks.Take(worker, stopped, [&](long long k) { DrawStretch(m_stretches[k]); });
    });
    Join();
}
