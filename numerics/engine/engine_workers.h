// What the fast engine's workers keep and how a study's work is cut among them.
#pragma once

#include <memory>
#include <vector>

#include "numerics/engine/study.h"
#include "numerics/engine/trials_rounds.h"
#include "numerics/gof/estimated_test.h"
#include "numerics/gof/rejection.h"
#include "numerics/gof/shared_grouping.h"
#include "numerics/models/sample.h"

namespace sivrak::engine {

// A worker tabulates a large sample this many values at a time, so that its storage does not
// grow with the sample: only the last repetition's sample is kept whole.
constexpr int kPiece = 1 << 16;

// Samples a worker draws before it tabulates them, and tabulates before it scores them: the
// steps of one sample wait each for the one before, and those of several samples overlap.
// Enough to fill the processor's window, few enough to stay in the first-level cache. Each
// sample of a batch keeps a table of its own, so a model whose samples reach far (the
// greatest of n variates is about ln n / p) draws one at a time.
constexpr int kMaxBatch = 8;
int BatchOf(int n, double p);

// Samples a worker takes at a time: at most the tuning's chunk, and few enough that the
// workers run out of work within a small share of the study of each other.
long long ChunkOf(long long samples, int n, int workers, const EngineTuning& tuning);

// The frequency table of `count` values added into table[0 .. classes), which grows to the
// values' table when that is longer.
void AddTable(std::vector<int>& table, int& classes, const std::vector<int>& add, int addClasses);

// What one worker keeps: its samples' storage, its grouping, its counts. Each on cache lines of
// its own: the counts change with every repetition, and a line shared with another worker
// would travel between the cores each time. Its size does not depend on n beyond kPiece, nor
// on the number of repetitions.
struct alignas(64) Worker {
    // Ready for a study: its counts cleared, its buffers sized for it (they keep their storage
    // from the study before).
    void Prepare(int batch, int n, int passes, int statistics, int levels,
                 const std::vector<double>& alphas, ChiSquareTails tails);
    std::vector<Sample> samples;  // a batch of small samples
    std::vector<int> piece;       // a piece of a large sample
    std::vector<int> table;       // a large sample's table, piece by piece
    int classes = 0;
    std::vector<int> pieceTable;
    std::vector<int> scratch;  // the kernels' scratch tables
    SharedGrouping grouping;
    EstimatedTest estimated;  // a sample's test where p is estimated from it
    // rejections[(pass * statistics + s) * levels + a]: the repetitions of the pass rejected
    // by statistic s at alphas[a].
    std::vector<int> rejections;
    std::vector<double> statistics;  // a sample's statistics, in the study's order
    // exceeding[(pass * statistics + s) * levels + a]: the testable repetitions of the pass
    // whose statistic s lies above the study's critical value there (when it has them).
    std::vector<int> exceeding;
    // untestable[pass]: the repetitions of the pass left with a single group.
    std::vector<int> untestable;
    // below[i]: the p-levels strictly below the study's i-th level.
    std::vector<int> below;
    std::vector<RejectionCache> decide;  // one per level of rejection
    int pass = 0;                        // the hypothesis of the repetitions from passBegin on
    long long passBegin = -1;
};

// The workers of one study: their storage, each made or prepared when its worker first takes
// work, on that worker's thread, and so taken from that thread's part of the heap.
class Workers {
  public:
    Workers(std::vector<std::unique_ptr<Worker>>& kept, int count, int batch, int n, int passes,
            int statistics, int levels, const std::vector<double>& alphas, ChiSquareTails tails)
        : m_kept(kept),
          m_used(count, 0),
          m_batch(batch),
          m_n(n),
          m_passes(passes),
          m_statistics(statistics),
          m_levels(levels),
          m_alphas(alphas),
          m_tails(tails) {
        if (static_cast<int>(m_kept.size()) < count) m_kept.resize(count);
    }

    Worker& operator[](int w) {
        if (!m_used[w]) {
            if (!m_kept[w]) m_kept[w] = std::make_unique<Worker>();
            m_kept[w]->Prepare(m_batch, m_n, m_passes, m_statistics, m_levels, m_alphas, m_tails);
            m_used[w] = 1;
        }
        return *m_kept[w];
    }

    // The sum over the workers that ran of count(worker).
    template <class Count>
    int Sum(Count count) const {
        int sum = 0;
        for (std::size_t w = 0; w < m_used.size(); ++w) {
            if (m_used[w]) sum += count(*m_kept[w]);
        }
        return sum;
    }

  private:
    std::vector<std::unique_ptr<Worker>>& m_kept;
    std::vector<char> m_used;
    int m_batch, m_n, m_passes, m_statistics, m_levels;
    const std::vector<double>& m_alphas;
    ChiSquareTails m_tails;
};

}  // namespace sivrak::engine

// Each worker's storage and the trial-by-trial rounds' runs, kept from one study to the next.
struct EngineStorage::Kept {
    std::vector<std::unique_ptr<sivrak::engine::Worker>> workers;
    TrialRounds::Storage rounds;
};
