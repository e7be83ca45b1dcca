/*
 * Sizes the fast engine's work and readies the storage its workers reuse between studies. BatchOf
 * and ChunkOf settle how many samples are drawn together and how many are taken at a time.
 * Worker::Prepare has to run before a worker draws: it clears the counts and, by filling or
 * emptying the batch of samples, picks the path DrawAndScore takes. AddTable joins the piece
 * tables of a large sample.
 */
#include "numerics/engine/engine_workers.h"

#include <algorithm>
#include <cmath>

EngineStorage::EngineStorage() : m_kept(std::make_unique<Kept>()) {}
EngineStorage::~EngineStorage() = default;

namespace sivrak::engine {

int BatchOf(int n, double p) {
    // Negated so that a NaN p gives 1 too. With p = 0.02 the bound is 5.12: n = 100 (log 101 is
    // about 4.62) may batch, n = 200 (about 5.30) may not.
    if (n > kPiece || !(std::log(n + 1.0) < 256.0 * p)) return 1;
    return std::clamp(4096 / std::max(n, 1), 1, kMaxBatch);
}

long long ChunkOf(long long samples, int n, int workers, const EngineTuning& tuning) {
    const long long most = std::max<long long>(1, tuning.chunkVariates / n);
    // Rounded up, 64 shares a worker: 10000 samples on 4 workers give 40.
    const long long even = (samples + 64LL * workers - 1) / (64LL * workers);
    return std::max<long long>(1, std::min(most, even));
}

void AddTable(std::vector<int>& table, int& classes, const std::vector<int>& add, int addClasses) {
    if (addClasses > classes) {
        if (static_cast<int>(table.size()) < addClasses) table.resize(addClasses);
        // The table may be longer than `classes` and still hold an earlier sample's counts there;
        // resize zeroes only the entries it adds.
        std::fill(table.begin() + classes, table.begin() + addClasses, 0);
        classes = addClasses;
    }
    for (int k = 0; k < addClasses; ++k) table[k] += add[k];
}

void Worker::Prepare(int batch, int n, int passes, int statistics, int levels,
                     const std::vector<double>& alphas, ChiSquareTails tails) {
    if (n <= kPiece) {
        samples.resize(batch, Sample(0));
        for (Sample& s : samples) {
            s.m_size = n;
            s.m_values.resize(n);
            // DrawAndScore hands this to Tabulate as its guess, so none is carried over from the
            // study before.
            s.m_classes = 0;
        }
    } else {
        samples.clear();
        piece.resize(kPiece);
    }
    rejections.assign(static_cast<std::size_t>(passes) * statistics * alphas.size(), 0);
    exceeding.assign(rejections.size(), 0);
    this->statistics.assign(static_cast<std::size_t>(statistics), 0.0);
    untestable.assign(static_cast<std::size_t>(passes), 0);
    below.assign(static_cast<std::size_t>(levels), 0);
    decide.clear();
    for (double alpha : alphas) decide.emplace_back(alpha, tails);
    pass = 0;
    passBegin = -1;
}

}  // namespace sivrak::engine
