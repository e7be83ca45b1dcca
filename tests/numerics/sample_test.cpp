#include "numerics/models/sample.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "numerics/models/variates.h"
#include "numerics/random/stream.h"

namespace {

// Plays back fixed values.
class Scripted : public Variate {
  public:
    explicit Scripted(std::vector<int> v) : m_values(std::move(v)) {}
    int Generate(RandomStream&) const override { return m_values[m_next++ % m_values.size()]; }

  private:
    std::vector<int> m_values;
    mutable size_t m_next = 0;
};

struct TabulateCase {
    std::vector<int> values;
    std::vector<int> frequencies;
};

TEST(Sample, Tabulate) {
    const TabulateCase cases[] = {
        {{2, 0, 2}, {1, 0, 2}},
        {{0, 0, 0, 0}, {4}},
        {{4}, {0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        Sample s(static_cast<int>(c.values.size()));
        Scripted g(c.values);
        RandomStream stream;
        s.Generate(&g, stream);
        EXPECT_EQ(s.m_values, c.values);
        s.Tabulate();
        EXPECT_EQ(s.m_classes, static_cast<int>(c.frequencies.size()));
        EXPECT_EQ(s.m_frequencies, c.frequencies);
    }
}

TEST(Sample, GenerateDiscardsTheTable) {
    Sample s(3);
    Scripted g({5, 1, 2});
    RandomStream stream;
    s.Generate(&g, stream);
    s.Tabulate();
    ASSERT_EQ(s.m_classes, 6);
    s.Generate(&g, stream);
    EXPECT_EQ(s.m_classes, 0);
    EXPECT_TRUE(s.m_frequencies.empty());
    EXPECT_EQ(s.m_size, 3);
}

// The devirtualised loop must draw exactly what Generate through the base would.
TEST(Sample, DrawsInIndexOrderFromEachGenerator) {
    for (int which = 0; which < 2; ++which) {
        std::unique_ptr<GeomDistribution> g;
        if (which == 0)
            g = std::make_unique<BernullyGeom>(0.3);
        else
            g = std::make_unique<ExpGeom>(0.3);
        RandomStream stream = RandomStream::Seeded(42);
        std::vector<int> direct;
        for (int i = 0; i < 500; ++i) direct.push_back(g->Generate(stream));
        RandomStream again = RandomStream::Seeded(42);
        Sample s(500);
        s.Generate(g.get(), again);
        EXPECT_EQ(s.m_values, direct);
        EXPECT_EQ(again, stream);
    }
}

TEST(Sample, TwoSeriesScale) {
    const int first[] = {3, 5};
    const int second[] = {4, 2};
    EXPECT_EQ(Sample(2, first, second).m_classes, 5);
    const int zeros[] = {0, 0};
    Sample flat(2, zeros, zeros);
    EXPECT_EQ(flat.m_classes, 0);
    EXPECT_EQ(flat.m_values, (std::vector<int>{0, 0}));
}

TEST(Sample, EmptySampleHasNoTable) {
    Sample s(0);
    s.Tabulate();
    EXPECT_EQ(s.m_classes, 0);
    EXPECT_TRUE(s.m_frequencies.empty());
}

}  // namespace
