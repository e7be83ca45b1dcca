// The fast kernels against the plain generators: the same variates and the same stream state,
// at every instruction-set level this processor has.
#include "numerics/engine/kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel_levels.h"
#include "numerics/models/variates.h"
#include "numerics/random/stream.h"

namespace {

// The kernel tests run at the levels this processor has; a level built but not run here is
// named in a skipped test, so that a machine without AVX-512 shows what it did not cover.
TEST(KernelLevels, EveryBuiltLevelRunsHere) {
    using sivrak::kernels::KernelSet;
    const std::vector<std::string> supported = KernelSet::SupportedLevels();
    std::string notRun;
    for (const std::string& level : KernelSet::BuiltLevels()) {
        if (std::find(supported.begin(), supported.end(), level) == supported.end()) {
            notRun += (notRun.empty() ? "" : ", ") + level;
        }
    }
    EXPECT_EQ(supported.front(), "scalar");
    if (!notRun.empty()) {
        GTEST_SKIP() << "kernel levels built but not tested on this processor: " << notRun;
    }
}

using sivrak::kernels::KernelSet;
constexpr double kRandomScale = RandomStream::kScale;

// The plain generator from `state`: its variates, and the state it leaves.
template <class G>
std::vector<int> Plain(G generator, std::uint32_t state, int n, std::uint32_t& after) {
    RandomStream stream(state);
    std::vector<int> out(n);
    for (int& v : out) v = generator.Generate(stream);
    after = stream.State();
    return out;
}

TEST(Stream, JumpAheadIsThatManySteps) {
    const std::uint32_t start = 12345;
    std::uint32_t s = start;
    for (std::uint64_t k = 0; k <= 200; ++k) {
        EXPECT_EQ(JumpAhead(start, k), s) << k;
        s *= RandomStream::kMultiplier;
    }
    // The period: 2^30 steps lead back to the start, and k counts modulo it.
    EXPECT_EQ(JumpMultiplier(kRandomPeriod), 1u);
    EXPECT_EQ(JumpAhead(start, 5 * kRandomPeriod + 7), JumpAhead(start, 7));
    // One step back is the inverse of one step on.
    EXPECT_EQ(JumpMultiplier(kRandomPeriod - 1) * RandomStream::kMultiplier, 1u);
}

// The threshold is the exact edge: the state below it is a failure as the plain generator
// decides (u < 1 - p), the state at it is not.
TEST(Stream, FailureThresholdIsTheExactBoundary) {
    for (double p : {1.0, 0.5, 0.3, 0.1, 0.05, 0.01, 0.123457, kMinModelP}) {
        SCOPED_TRACE(p);
        const double q = 1.0 - p;
        const std::uint32_t t = FailureThreshold(p);
        if (t > 0) {
            EXPECT_LT(static_cast<double>(t - 1) * kRandomScale, q);
        }
        EXPECT_FALSE(static_cast<double>(t) * kRandomScale < q);
        // The plain generator agrees at the edge itself: drawing state t (an odd state is
        // what the stream visits; the edge may be even, so both neighbours are checked).
        for (std::uint32_t edge : {t - 1, t, t + 1}) {
            if (edge % 2 == 0) continue;
            RandomStream before(JumpMultiplier(kRandomPeriod - 1) * edge);  // one step back
            const bool failure = before.Uniform() < q;
            EXPECT_EQ(failure, edge < t) << edge;
        }
    }
}

struct DrawCase {
    std::uint32_t state;
    double p;
    int n;
};
const DrawCase kDrawCases[] = {
    {1, 0.5, 1000},
    {663608941, 0.3, 1},
    {3, 0.1, 7},
    {12345, 0.05, 8},
    {99991, 0.01, 9},
    {0xFFFFFFFF, 0.9, 63},
    {7, 1.0, 200},
    {5, kMinModelP, 40},
    {2468641, 0.77, 65},
    {1, 0.123457, 4097},
    {0xFFFFFFFF, 0.999999, 100},
    {1, kMinModelP, 64},
};

// Both kernels against the generator they replace, case by case.
TEST(Kernels, DrawAsThePlainGenerators) {
    AtEachLevel([](const KernelSet& kernels) {
        for (const DrawCase& c : kDrawCases) {
            SCOPED_TRACE(testing::Message() << "state " << c.state << " p " << c.p << " n " << c.n);
            std::uint32_t after = 0;
            std::vector<int> got(c.n);
            std::vector<int> expected = Plain(ExpGeom(c.p), c.state, c.n, after);
            EXPECT_EQ(kernels.DrawTransform(c.state, std::log(1.0 - c.p), got.data(), c.n), after);
            EXPECT_EQ(got, expected) << "transform";
            expected = Plain(BernullyGeom(c.p), c.state, c.n, after);
            EXPECT_EQ(kernels.DrawTrials(c.state, FailureThreshold(c.p), got.data(), c.n), after);
            EXPECT_EQ(got, expected) << "trials";
        }
    });
}

// Runs drawn a stretch at a time, in stretches of 1, 3, 40 words and more, with the failures
// carried from one to the next, are the variates of the draws one after another; each
// stretch's successes are its runs.
TEST(Kernels, RunsOfStretchesAreTheVariates) {
    AtEachLevel([](const KernelSet& kernels) {
        for (double p : {1.0, 0.5, 0.05, 0.002}) {
            SCOPED_TRACE(p);
            const std::uint32_t t = FailureThreshold(p);
            std::uint32_t after = 0;
            const std::vector<int> expected = Plain(BernullyGeom(p), 777, 1000, after);
            std::vector<int> runs;
            long long run = 0;
            long long words = 0;
            while (runs.size() < expected.size()) {
                const long long piece = words % 7 == 0 ? 40 + words % 3 : 1 + words % 3;
                std::vector<int> out(64 * piece);
                const long long count =
                    kernels.DrawRuns(JumpAhead(777, static_cast<std::uint64_t>(words) * 64), t,
                                     piece, run, out.data());
                ASSERT_LE(count, 64 * piece);
                runs.insert(runs.end(), out.begin(), out.begin() + count);
                words += piece;
            }
            // The draws after the 1000th success: those left over in the last stretch.
            long long extra = run;
            for (std::size_t i = expected.size(); i < runs.size(); ++i) extra += runs[i] + 1;
            runs.resize(expected.size());
            EXPECT_EQ(runs, expected);
            EXPECT_EQ(JumpAhead(777, static_cast<std::uint64_t>(words * 64 - extra)), after);
        }
    });
}

// Quotients within rounding of an integer: logQ is chosen so that ln(u) / logQ is k to the
// last bits for one state, and that state is drawn in each lane of a vector. The states reach
// u near 0 (state 1) and near 1 (the largest), the k values p near 1 (k = 1 at u near 0) and
// near the smallest model parameter (k = 10^5 at u near 0, 10^3 at u = 1/2).
TEST(Kernels, TransformFallsBackNearIntegers) {
    const std::uint32_t back = JumpMultiplier(kRandomPeriod - 1);
    AtEachLevel([&](const KernelSet& kernels) {
        long long fallbacks = 0;
        for (std::uint32_t edge :
             {2147483649u, 858993459u, 3000000001u, 123456789u, 1u, 0xFFFFFFFFu}) {
            const double lnU = std::log(static_cast<double>(edge) * kRandomScale);
            for (int k : {1, 2, 3, 4, 5, 6, 1000, 100000}) {
                for (double logQ :
                     {lnU / k, std::nextafter(lnU / k, 0.0), std::nextafter(lnU / k, -1.0)}) {
                    for (int lane = 0; lane < 8; ++lane) {
                        std::uint32_t start = edge;
                        for (int i = 0; i <= lane; ++i) start *= back;
                        std::vector<int> got(16);
                        kernels.DrawTransform(start, logQ, got.data(), 16, &fallbacks);
                        std::uint32_t s = start;
                        for (int i = 0; i < 16; ++i) {
                            s *= RandomStream::kMultiplier;
                            ASSERT_EQ(got[i],
                                      static_cast<int>(std::floor(
                                          std::log(static_cast<double>(s) * kRandomScale) / logQ)))
                                << "edge " << edge << " k " << k << " lane " << lane;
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

// Tables of every width the register counters take (up to 8, 16, 24, 32 classes) and beyond,
// with the greatest value first, inside and last, samples long enough to fill a byte counter
// many times (one value everywhere), and guesses and tables before smaller, equal or larger.
TEST(Kernels, TabulateAsOneTableWould) {
    std::vector<int> tables;
    AtEachLevel([&](const KernelSet& kernels) {
        for (int greatest : {0, 1, 7, 8, 15, 23, 31, 32, 200}) {
            for (int n : {1, 7, 8, 9, 17, 70, 2041, 6000}) {
                for (int variant = 0; variant < 4; ++variant) {
                    std::vector<int> v(n);
                    for (int i = 0; i < n; ++i) {
                        v[i] =
                            variant == 3 ? 0 : static_cast<int>((i * 2654435761u) % (greatest + 1));
                    }
                    v[variant == 0 ? 0 : variant == 1 ? n - 1 : n / 2] = greatest;
                    std::vector<int> expected(greatest + 1, 0);
                    for (int x : v) ++expected[x];
                    for (int before : {0, 5, 9, 24, 31, 40}) {
                        std::vector<int> freq(before, 7);
                        const int classes = kernels.Tabulate(v.data(), n, before, freq, tables);
                        ASSERT_EQ(classes, greatest + 1);
                        ASSERT_GE(static_cast<int>(freq.size()), classes);
                        freq.resize(classes);
                        ASSERT_EQ(freq, expected) << "greatest " << greatest << " n " << n
                                                  << " variant " << variant << " before " << before;
                    }
                }
            }
        }
    });
}

}  // namespace
