/*
 * Turns stretches of random draws into one numbered sequence of failure runs. DrawStretch fills a
 * stretch using nothing from the others, so stretches can be drawn in parallel; Join then walks
 * them in stream order to mend the runs cut at their edges. Readers and After rest on the indices
 * Join sets, so they hold only until the next round is drawn.
 */
#include "numerics/engine/trials_rounds.h"

#include <algorithm>

#include "numerics/engine/kernels.h"

namespace {

// Words drawn into a stretch's runs at a time: a word holds at most 64 successes, so the runs
// need this much room beyond their length, whatever p is.
constexpr long long kBlockWords = 256;

}  // namespace

TrialRounds::TrialRounds(Storage& storage, RandomStream start, double p, std::uint32_t threshold,
                         const sivrak::kernels::KernelSet& kernels, long long minStretchWords)
    : m_next(start),
      m_p(p),
      m_threshold(threshold),
      m_kernels(kernels),
      m_minStretchWords(std::max<long long>(1, minStretchWords)),
      m_stretches(storage) {}

void TrialRounds::DrawStretch(Stretch& stretch) const {
    std::vector<int>& runs = stretch.runs;
    long long count = 0;
    long long run = 0;
    std::uint32_t state = stretch.start.State();
    for (long long w = 0; w < stretch.words; w += kBlockWords) {
        const long long words = std::min(kBlockWords, stretch.words - w);
        if (static_cast<long long>(runs.size()) < count + 64 * words) {
            runs.resize(
                std::max(2 * runs.size(), static_cast<std::size_t>(count + 64 * kBlockWords)));
        }
        // The kernel's count advances the write position, while `run` carries the failures still
        // open from one block into the next.
        count += m_kernels.DrawRuns(state, m_threshold, words, run, runs.data() + count);
        state = JumpAhead(state, static_cast<std::uint64_t>(words) * 64);
    }
    stretch.count = count;
    // Kept apart because Join overwrites runs[0], and After still needs the failures drawn inside
    // this stretch.
    stretch.leading = count > 0 ? runs[0] : 0;
    stretch.trailing = run;
}

void TrialRounds::Join() {
    m_variates = 0;
    for (int k = 0; k < m_used; ++k) {
        Stretch& s = m_stretches[k];
        s.first = m_variates;
        if (s.count == 0) {
            m_carry += s.trailing;
            continue;
        }
        // With 3 failures trailing, then a stretch of 64 draws without success, then 2 leading,
        // this run is 3 + 64 + 2 = 69. What is left in m_carry after the loop opens the next
        // round.
        s.runs[0] = static_cast<int>(m_carry + s.leading);
        m_carry = s.trailing;
        m_variates += s.count;
    }
}

// `index` must be below m_variates, or no stretch holds it.
int TrialRounds::StretchOf(long long index) const {
    // The last stretch whose first variate is at or before `index`, then past those without.
    int lo = 0, hi = m_used;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (m_stretches[mid].first <= index) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    while (index >= m_stretches[lo].first + m_stretches[lo].count) ++lo;
    return lo;
}

TrialRounds::Reader TrialRounds::ReaderAt(long long index) const {
    const int k = StretchOf(index);
    return Reader(*this, k, index - m_stretches[k].first);
}

void TrialRounds::Reader::Settle() {
    // Done before a read rather than after one, so taking the round's last variate never steps
    // beyond its last stretch.
    while (m_offset >= m_rounds->m_stretches[m_stretch].count) {
        ++m_stretch;
        m_offset = 0;
    }
}

const int* TrialRounds::Reader::Take(int count, int* buffer) {
    int got;
    const int* values = Next(count, got);
    if (got == count) return values;
    for (int done = 0;; values = Next(count - done, got)) {
        std::copy_n(values, got, buffer + done);
        done += got;
        if (done == count) return buffer;
    }
}

const int* TrialRounds::Reader::Next(int most, int& count) {
    Settle();
    const Stretch& s = m_rounds->m_stretches[m_stretch];
    count = static_cast<int>(std::min<long long>(most, s.count - m_offset));
    const int* values = s.runs.data() + m_offset;
    m_offset += count;
    return values;
}

RandomStream TrialRounds::After(long long index) const {
    // Starts from `leading`, not runs[0], which may count failures drawn before this stretch. With
    // leading 2 and a second run of 4, the second variate ends after 3 + 5 = 8 draws.
    const Stretch& s = m_stretches[StretchOf(index)];
    // The draws up to and including the success that ends it, counted within its stretch.
    long long draws = s.leading + 1;
    for (long long j = s.first + 1; j <= index; ++j) draws += s.runs[j - s.first] + 1;
    return s.start.Ahead(static_cast<std::uint64_t>(draws));
}
