// The long-period source pinned: Random123's known answers for Philox4x32-10, the way a seed,
// a substream and a draw name a word, the uniforms and the trials' threshold, and the kernels
// of every level against the plain loop over a substream.
#include "numerics/random/philox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel_levels.h"
#include "numerics/engine/kernels.h"
#include "numerics/models/variates.h"

namespace {

using sivrak::kernels::KernelSet;

// Random123 1.14, examples/kat_vectors, the three lines "philox4x32 10": counter (four words),
// key (two words), then the block. Sivrak's counter is (block low, block high, substream low,
// substream high) and its key (low, high), so each line names a block of a substream of a seed.
struct KnownAnswer {
    std::uint32_t counter[4];
    std::uint32_t key[2];
    PhiloxBlock block;
};
const KnownAnswer kKnownAnswers[] = {
    {{0, 0, 0, 0}, {0, 0}, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
    {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
     {0xffffffff, 0xffffffff},
     {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
    {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344},
     {0xa4093822, 0x299f31d0},
     {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
};

std::uint64_t Join(std::uint32_t low, std::uint32_t high) {
    return static_cast<std::uint64_t>(high) << 32 | low;
}

TEST(Philox, KnownAnswersAtEveryLevel) {
    for (const KnownAnswer& k : kKnownAnswers) {
        const std::uint64_t key = Join(k.key[0], k.key[1]);
        const std::uint64_t block = Join(k.counter[0], k.counter[1]);
        const std::uint64_t substream = Join(k.counter[2], k.counter[3]);
        EXPECT_EQ(PhiloxBlockAt(key, substream, block), k.block);
        AtEachLevel([&](const KernelSet& kernels) {
            PhiloxBlock words{};
            kernels.PhiloxWords(key, substream, block, 1, words.data());
            EXPECT_EQ(words, k.block);
        });
    }
}

// A substream is its blocks' words in order, from any draw on; the vector kernels give the same
// words for runs of blocks that start and end inside their groups of 16.
TEST(Philox, SubstreamsAreTheirBlocksInOrder) {
    const std::uint64_t key = 0x0123456789abcdefULL, substream = 987654321;
    std::vector<std::uint32_t> expected;
    for (std::uint64_t b = 0; b < 40; ++b) {
        const PhiloxBlock block = PhiloxBlockAt(key, substream, b);
        expected.insert(expected.end(), block.begin(), block.end());
    }
    for (std::uint64_t from : {0, 1, 3, 4, 61, 64, 101}) {
        PhiloxSubstream reader(key, substream, from);
        for (std::uint64_t j = from; j < expected.size(); ++j) {
            ASSERT_EQ(reader.NextWord(), expected[j]) << "from " << from << " draw " << j;
        }
        EXPECT_EQ(reader.Draws(), expected.size());
    }
    AtEachLevel([&](const KernelSet& kernels) {
        for (std::uint64_t first : {0, 5, 15, 16, 17}) {
            const long long blocks = 40 - static_cast<long long>(first);
            std::vector<std::uint32_t> words(4 * blocks);
            kernels.PhiloxWords(key, substream, first, blocks, words.data());
            EXPECT_TRUE(std::equal(words.begin(), words.end(), expected.begin() + 4 * first))
                << "first " << first;
        }
    });
}

// What a seed's stream begins with, pinned so that a study published with a seed can be run
// again by any later version: the first words of substreams 0 and 1 of seed 1, and the first
// variates of both generators at p = 0.5 drawn from substream 0.
TEST(Philox, SeedOnePinned) {
    PhiloxSubstream first(PhiloxStream(1).Key(), 0), second(PhiloxStream(1).Key(), 1);
    EXPECT_EQ(first.NextWord(), 0xe3e80670u);
    EXPECT_EQ(first.NextWord(), 0xe50a0ebcu);
    EXPECT_EQ(second.NextWord(), 0x07071c12u);
    std::vector<int> transform, trials;
    PhiloxSubstream a(1, 0), b(1, 0);
    for (int i = 0; i < 8; ++i) {
        transform.push_back(ExpGeom(0.5).Draw(a));
        trials.push_back(BernullyGeom(0.5).Draw(b));
    }
    EXPECT_EQ(transform, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(trials, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1}));
    // Every 64-bit seed is a key of its own: the negative seeds are the upper half of the keys.
    EXPECT_EQ(PhiloxStream(-1).Key(), 0xffffffffffffffffULL);
    EXPECT_NE(PhiloxStream(2).Key(), PhiloxStream(3).Key());
}

TEST(Philox, UniformsAreTheMidpointsOfEqualCells) {
    EXPECT_EQ(PhiloxUniform(0), 0x1p-33);
    EXPECT_EQ(PhiloxUniform(0xffffffffu), 1.0 - 0x1p-33);
    EXPECT_EQ(PhiloxUniform(0x80000000u), 0.5 + 0x1p-33);
    // Symmetric: 1 - u of a word is the uniform of its complement.
    for (std::uint32_t w : {0u, 1u, 12345u, 0x7fffffffu}) {
        EXPECT_EQ(1.0 - PhiloxUniform(w), PhiloxUniform(~w));
    }
}

// The threshold is the exact edge: the word below it is a failure as the plain generator
// decides (u < 1 - p), the word at it is not.
TEST(Philox, FailureThresholdIsTheExactBoundary) {
    for (double p : {1.0, 0.5, 0.3, 0.1, 0.05, 0.01, 0.123457, kMinModelP}) {
        SCOPED_TRACE(p);
        const double q = 1.0 - p;
        const std::uint32_t t = PhiloxFailureThreshold(p);
        if (t > 0) {
            EXPECT_LT(PhiloxUniform(t - 1), q);
        }
        EXPECT_FALSE(PhiloxUniform(t) < q);
    }
    EXPECT_EQ(PhiloxFailureThreshold(1.0), 0u);
}

// The plain loop over a substream from a draw: its variates and the draw after them.
template <class G>
std::vector<int> Plain(const G& generator, const PhiloxPlace& at, int n, std::uint64_t& after) {
    PhiloxSubstream stream(at.key, at.substream, at.draw);
    std::vector<int> out(n);
    for (int& v : out) v = generator.Draw(stream);
    after = stream.Draws();
    return out;
}

struct DrawCase {
    PhiloxPlace at;
    double p;
    int n;
};
// Starts at the beginning of a group, inside one and at its last draw; runs of 1 to 4097
// variates; the largest keys and substreams; and a start just below block 2^32, where the
// block's high word first changes.
const DrawCase kDrawCases[] = {
    {{1, 0, 0}, 0.5, 1000},
    {{42, 7, 0}, 0.3, 1},
    {{3, 1, 5}, 0.1, 7},
    {{~0ULL, ~0ULL, 63}, 0.05, 64},
    {{0x8000000000000000ULL, 12, 64}, 0.01, 65},
    {{9, 3, (std::uint64_t{1} << 34) - 70}, 0.9, 200},
    {{7, 7, 17}, 1.0, 200},
    {{5, 2, 0}, kMinModelP, 40},
    {{11, 99, 1}, 0.77, 63},
    {{1, 0, 0}, 0.123457, 4097},
};

TEST(Philox, KernelsDrawAsThePlainLoop) {
    AtEachLevel([](const KernelSet& kernels) {
        for (const DrawCase& c : kDrawCases) {
            SCOPED_TRACE(testing::Message()
                         << "key " << c.at.key << " substream " << c.at.substream << " draw "
                         << c.at.draw << " p " << c.p << " n " << c.n);
            std::uint64_t after = 0;
            std::vector<int> got(c.n);
            std::vector<int> expected = Plain(ExpGeom(c.p), c.at, c.n, after);
            EXPECT_EQ(kernels.DrawPhiloxTransform(c.at, std::log(1.0 - c.p), got.data(), c.n),
                      after);
            EXPECT_EQ(got, expected) << "transform";
            expected = Plain(BernullyGeom(c.p), c.at, c.n, after);
            EXPECT_EQ(kernels.DrawPhiloxTrials(c.at, PhiloxFailureThreshold(c.p), got.data(), c.n),
                      after);
            EXPECT_EQ(got, expected) << "trials";
        }
    });
}

// Quotients within rounding of an integer: logQ is chosen so that ln(u) / logQ is k to the
// last bits for the uniform of one draw, and draws are taken from points that put that draw in
// each lane of a vector.
TEST(Philox, TransformFallsBackNearIntegers) {
    const std::uint64_t key = 77, substream = 5;
    AtEachLevel([&](const KernelSet& kernels) {
        long long fallbacks = 0;
        for (std::uint64_t target : {20, 37, 64, 90}) {
            PhiloxSubstream reader(key, substream, target);
            const double lnU = std::log(PhiloxUniform(reader.NextWord()));
            for (int k = 1; k <= 6; ++k) {
                for (double logQ :
                     {lnU / k, std::nextafter(lnU / k, 0.0), std::nextafter(lnU / k, -1.0)}) {
                    for (std::uint64_t lane = 0; lane < 8; ++lane) {
                        const PhiloxPlace at{key, substream, target - lane};
                        std::vector<int> got(16);
                        kernels.DrawPhiloxTransform(at, logQ, got.data(), 16, &fallbacks);
                        PhiloxSubstream plain(key, substream, at.draw);
                        for (int i = 0; i < 16; ++i) {
                            ASSERT_EQ(got[i], static_cast<int>(
                                                  std::floor(std::log(plain.Uniform()) / logQ)))
                                << "target " << target << " k " << k << " lane " << lane;
                        }
                    }
                }
            }
        }
        if (std::string(kernels.Name()) != "scalar") {
            EXPECT_GT(fallbacks, 0);
        }
    });
}

}  // namespace
