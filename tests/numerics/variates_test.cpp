#include "numerics/models/variates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/random/stream.h"

namespace {

std::vector<int> Draw(const GeomDistribution& g, int seed, int count) {
    RandomStream stream = RandomStream::Seeded(seed);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(g.Generate(stream));
    return out;
}

// The states after seed 1 are 663608941, 4216535657 and 1508633781 (663608941^k mod 2^32);
// the uniforms are those states times 2.32830643654e-10, exact to the last bit.
TEST(RandomStream, SeedOneStreamIsPinned) {
    RandomStream stream = RandomStream::Seeded(1);
    EXPECT_EQ(stream.Uniform(), 0.1545084968675793);
    EXPECT_EQ(stream.State(), 663608941u);
    EXPECT_EQ(stream.Uniform(), 0.9817387110093518);
    EXPECT_EQ(stream.State(), 4216535657u);
    EXPECT_EQ(stream.Uniform(), 0.35125617426839767);
    EXPECT_EQ(stream.State(), 1508633781u);
}

TEST(RandomStream, EvenSeedIsMadeOdd) {
    RandomStream two = RandomStream::Seeded(2);
    const double fromTwo = two.Uniform();
    EXPECT_EQ(two.State(), 1990826823u);
    RandomStream three = RandomStream::Seeded(3);
    EXPECT_EQ(three.Uniform(), fromTwo);
    // A negative even seed wraps like any other 32-bit word: -2 + 1 is 0xFFFFFFFF.
    EXPECT_EQ(RandomStream::Seeded(-2).State(), 0xFFFFFFFFu);
}

// A stream is a value: a copy goes on as the original would, and neither moves the other.
TEST(RandomStream, ACopyIsACheckpoint) {
    RandomStream stream = RandomStream::Seeded(5);
    stream.Uniform();
    const RandomStream checkpoint = stream;
    const double next = stream.Uniform();
    RandomStream again = checkpoint;
    EXPECT_EQ(again.Uniform(), next);
    EXPECT_EQ(again, stream);
    EXPECT_EQ(checkpoint.Ahead(1), stream);
}

// The extremes of the stream: state 1 scales to the smallest uniform, the largest odd state
// to 0.9999999997677294, still below 1.
TEST(RandomStream, StaysInsideOpenInterval) {
    EXPECT_EQ(0xFFFFFFFFu * RandomStream::kScale, 0.9999999997677294);
    EXPECT_LT(0xFFFFFFFFu * RandomStream::kScale, 1.0);
    RandomStream stream = RandomStream::Seeded(12345);
    for (int i = 0; i < 200000; ++i) {
        const double u = stream.Uniform();
        ASSERT_GT(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(Generators, SeedOneVariatesArePinned) {
    EXPECT_EQ(Draw(BernullyGeom(0.5), 1, 6), (std::vector<int>{1, 1, 0, 7, 2, 1}));
    EXPECT_EQ(Draw(ExpGeom(0.5), 1, 6), (std::vector<int>{2, 0, 1, 0, 0, 1}));
}

TEST(Generators, ExpGeomUsesOneUniformPerVariate) {
    ExpGeom g(0.01);
    RandomStream stream = RandomStream::Seeded(7);
    for (int i = 0; i < 10; ++i) g.Generate(stream);
    EXPECT_EQ(stream, RandomStream::Seeded(7).Ahead(10));
}

// A uniform equal to 1 - p is a success. With p = 1 - u2, the second uniform after seed 1
// lies exactly on the boundary: the first trial fails, the second succeeds.
TEST(Generators, UniformAtOneMinusPIsASuccess) {
    const double u2 = 0.9817387110093518;
    BernullyGeom g(1.0 - u2);
    ASSERT_EQ(1.0 - g.m_p, u2);  // the boundary is hit exactly
    RandomStream stream = RandomStream::Seeded(1);
    EXPECT_EQ(g.Generate(stream), 1);
}

TEST(Generators, PEqualOneAlwaysGivesZero) {
    for (int v : Draw(BernullyGeom(1.0), 5, 50)) EXPECT_EQ(v, 0);
    for (int v : Draw(ExpGeom(1.0), 5, 50)) EXPECT_EQ(v, 0);
}

// At the smallest model p neither generator runs away: ExpGeom's largest possible variate,
// from the smallest uniform, stays far inside int, and the trial loop ends.
TEST(Generators, SmallestModelPStaysBounded) {
    ExpGeom e(kMinModelP);
    RandomStream stream(0x4EC0DB65u);  // the next state is 1: the smallest uniform
    const int largest = e.Generate(stream);
    EXPECT_EQ(stream.State(), 1u);
    EXPECT_GT(largest, 200000);
    EXPECT_LT(largest, 250000);
    BernullyGeom b(kMinModelP);
    stream = RandomStream::Seeded(99);
    long long total = 0;
    for (int i = 0; i < 100; ++i) total += b.Generate(stream);
    EXPECT_GT(total, 0);  // mean 1/p - 1 = 9999 per variate
}

TEST(Generators, ModelDomain) {
    EXPECT_FALSE(IsValidModelP(0.0));
    EXPECT_FALSE(IsValidModelP(kMinModelP / 2));
    EXPECT_TRUE(IsValidModelP(kMinModelP));
    EXPECT_TRUE(IsValidModelP(1.0));
    EXPECT_FALSE(IsValidModelP(1.0000001));
    EXPECT_FALSE(IsValidModelP(std::nan("")));
}

TEST(Probability, RepeatedMultiplication) {
    BernullyGeom g(0.3);
    EXPECT_EQ(g.Probability(0), 0.3);
    EXPECT_EQ(g.Probability(1), 0.3 * 0.7);
    EXPECT_EQ(g.Probability(2), 0.3 * 0.7 * 0.7);
    EXPECT_NEAR(g.Probability(2), 0.147, 1e-15);
    EXPECT_EQ(g.Probability(-3), 0.3);
    // (1 - p) is rounded first: with p = 0.1 it is 0.9 exactly as double rounds 1 - 0.1.
    ExpGeom h(0.1);
    double expected = 0.1;
    for (int k = 0; k < 40; ++k, expected *= (1.0 - 0.1)) EXPECT_EQ(h.Probability(k), expected);
    ExpGeom one(1.0);
    EXPECT_EQ(one.Probability(0), 1.0);
    EXPECT_EQ(one.Probability(1), 0.0);
}

}  // namespace
