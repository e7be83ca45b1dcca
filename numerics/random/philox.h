// The long-period random source: Philox4x32-10, a counter-based generator (J. K. Salmon,
// M. A. Moraes, R. O. Dror and D. E. Shaw, "Parallel random numbers: as easy as 1, 2, 3",
// SC11, 2011), as Random123 1.14 defines it (Debian's librandom123-dev), the generator of
// cuRAND, TensorFlow and C++26's std::philox4x32.
//
// A block of four 32-bit words is a pure function of a 64-bit key and a 128-bit counter: ten
// rounds, each two 32 x 32 -> 64-bit multiplications whose halves are mixed with the key and the
// other words. Nothing is carried from one block to the next, so any block is as cheap to reach
// as the next one and there is no period to run into.
//
// How Sivrak uses it:
// - The key is the seed, all 64 bits: every seed is a stream of its own.
// - The counter is (block, substream), 64 bits each, low words first: (block low, block high,
//   substream low, substream high). A seed has 2^64 substreams of 2^64 blocks (2^66 uniforms)
//   each. Every sample of a study draws from a substream of its own, numbered in the order of
//   the repetitions, so where a sample starts never depends on the samples before it.
// - Uniform j of a substream is word j mod 4 of block j div 4, made u = (2w + 1) 2^-33: the
//   midpoints of 2^32 equal cells of (0, 1), exact in double, never 0 or 1, and 1 - u is one of
//   them too.
//
// 32 bits to a uniform, not 53. A trial is then one word against one integer threshold, 16 to a
// vector on AVX-512 as in the classic source, and a transform variate one word; with 53 bits each
// would take two words, and the generator is most of a trial's cost. What 32 bits give up is out
// of any study's sight: a class probability of either generator is reproduced to within 2^-32
// (trial by trial the success probability to within 2^-33 of p, 1.2e-6 of it at p = 1e-4), a bias
// a test tells only from some 2^64 P(class) variates; and the transform's largest variate is
// floor(ln 2^-33 / ln(1 - p)), about 22.9 / p (228,700 at p = 1e-4; 53 bits would reach 36.7 / p,
// for a tail of probability below 1.2e-10).
#pragma once

#include <array>
#include <cstdint>

// Four words of one counter.
using PhiloxBlock = std::array<std::uint32_t, 4>;

// A place in the long-period source: draw `draw` (from 0) of substream `substream` under `key`.
struct PhiloxPlace {
    std::uint64_t key = 0;
    std::uint64_t substream = 0;
    std::uint64_t draw = 0;
};

// Philox4x32-10 of the counter (block, substream) under `key`, as Random123's philox4x32 gives
// it for counter {block low, block high, substream low, substream high} and key {key low, key
// high}.
PhiloxBlock PhiloxBlockAt(std::uint64_t key, std::uint64_t substream, std::uint64_t block);

// The uniform of a word: (2w + 1) 2^-33, exactly.
inline double PhiloxUniform(std::uint32_t word) {
    return (2.0 * word + 1.0) * 0x1p-33;
}

// Trial by trial, a draw fails when its uniform lies below 1 - p: exactly the words below this
// threshold, the first word whose uniform is not below 1 - p (found on PhiloxUniform itself).
std::uint32_t PhiloxFailureThreshold(double p);

// Where the long-period source stands: its seed and the next substream a sample will take. A
// value: a copy is a checkpoint.
class PhiloxStream {
  public:
    PhiloxStream() = default;
    explicit PhiloxStream(std::int64_t seed, std::uint64_t substream = 0)
        : m_seed(seed), m_substream(substream) {}

    std::int64_t Seed() const { return m_seed; }
    // The key: the seed's 64 bits.
    std::uint64_t Key() const { return static_cast<std::uint64_t>(m_seed); }
    std::uint64_t Substream() const { return m_substream; }
    // The stream once `substreams` more samples have been drawn.
    PhiloxStream Ahead(std::uint64_t substreams) const {
        return PhiloxStream(m_seed, m_substream + substreams);
    }

    friend bool operator==(const PhiloxStream&, const PhiloxStream&) = default;

  private:
    std::int64_t m_seed = 0;
    std::uint64_t m_substream = 0;
};

// One substream read uniform after uniform, as the plain loop draws one sample.
class PhiloxSubstream {
  public:
    PhiloxSubstream(std::uint64_t key, std::uint64_t substream, std::uint64_t draw = 0)
        : m_key(key), m_substream(substream), m_draw(draw) {}

    std::uint32_t NextWord() {
        const std::uint64_t block = m_draw / 4;
        if (!m_loaded || block != m_block) {
            m_words = PhiloxBlockAt(m_key, m_substream, block);
            m_block = block;
            m_loaded = true;
        }
        return m_words[m_draw++ % 4];
    }
    double Uniform() { return PhiloxUniform(NextWord()); }
    // The draws taken from the substream's start: the index of the next one.
    std::uint64_t Draws() const { return m_draw; }

  private:
    std::uint64_t m_key;
    std::uint64_t m_substream;
    std::uint64_t m_draw;
    PhiloxBlock m_words{};
    std::uint64_t m_block = 0;
    bool m_loaded = false;
};
