// The binomial variates against scipy's probabilities, the ends of their uniform, and the
// geometric tables drawn by them against the tables of values drawn one by one.
#include "numerics/models/binomial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "binomial_cells.h"
#include "numerics/distributions/distributions.h"
#include "numerics/gof/data_test.h"
#include "numerics/models/geometric_table.h"
#include "numerics/random/philox.h"
#include "numerics/random/stream.h"

namespace {

// Pearson's statistic of 10^6 draws over the case's cells, and its upper tail.
template <class Words>
double CellsPLevel(const BinomialCase& c, Words& words) {
    constexpr int kDraws = 1000000;
    std::vector<int> cellOf(static_cast<std::size_t>(c.n) + 1);
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
        for (int v = c.cells[i].lo; v <= c.cells[i].hi; ++v) cellOf[v] = static_cast<int>(i);
    }
    std::vector<long long> seen(c.cells.size(), 0);
    const BinomialLaw law(c.p);
    for (int i = 0; i < kDraws; ++i) {
        const int k = law.Draw(c.n, words);
        if (k < 0 || k > c.n) return -1.0;
        ++seen[cellOf[k]];
    }
    double x = 0.0;
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
        const double expected = kDraws * c.cells[i].probability;
        x += (seen[i] - expected) * (seen[i] - expected) / expected;
    }
    return ChiSquareUpperTail(x, static_cast<double>(c.cells.size() - 1));
}

// On both sources, from the mode and from 0, n = 1, p near 0 and 1, either side of the switch
// (n s = 48 and 54 at p = 0.3; 60 at p = 0.9999), and the widest laws of a table's first level.
TEST(BinomialLaw, FrequenciesFollowScipy) {
    int substream = 0;
    for (const BinomialCase& c : kScipyBinomial) {
        PhiloxSubstream philox(41, substream++);
        EXPECT_GT(CellsPLevel(c, philox), 1e-4) << "philox, n = " << c.n << ", p = " << c.p;
        RandomStream classic = RandomStream::Seeded(41 + 2 * substream);
        EXPECT_GT(CellsPLevel(c, classic), 1e-4) << "classic, n = " << c.n << ", p = " << c.p;
    }
}

// The uniform's ends: the smallest maps to the first value searched, the largest to the far
// tail the search reaches last; the degenerate laws give their one value whatever the uniform.
TEST(BinomialLaw, EndsOfTheUniform) {
    const double smallest = UniformOfTwoWords(0, 0);
    const double largest = UniformOfTwoWords(0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(smallest, 0x1p-53);
    EXPECT_EQ(largest, 1.0 - 0x1p-53);
    struct Case {
        int n;
        double p;
        double u;
        int value;
    };
    const Case cases[] = {
        {0, 0.3, 0.5, 0},
        {7, 0.0, largest, 0},
        {7, 1.0, smallest, 7},
        {1, 0.3, 0.6999999, 0},
        {1, 0.3, 0.7000001, 1},
        {1, 0.7, 0.6999999, 1},
        {10000, 0.25, smallest, 2500},
        {5, 0.5, largest, 5},
        {5, 0.5, smallest, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BinomialLaw(c.p).Invert(c.n, c.u), c.value) << c.n << ", " << c.p << ", " << c.u;
    }
    // Binomial(10^4, 1/4) has a standard deviation of 43.3: the last 2^-53 of probability lies
    // beyond 8 of them from the mode.
    const int far = BinomialLaw(0.25).Invert(10000, largest);
    EXPECT_GT(std::abs(far - 2500), 8 * 43);
    EXPECT_LT(std::abs(far - 2500), 10 * 43);
}

TEST(GeometricTable, ShapeOfATable) {
    PhiloxSubstream words(3, 0);
    EXPECT_TRUE(DrawGeometricTable(0, 0.3, words).empty());
    EXPECT_EQ(DrawGeometricTable(25, 1.0, words), std::vector<int>{25});
    for (const double p : {0.9, 0.3, 0.02, 1e-4}) {
        for (const int n : {1, 10, 5000}) {
            PhiloxSubstream a(3, 1);
            PhiloxSubstream b(3, 1);
            const std::vector<int> table = DrawGeometricTable(n, p, a);
            EXPECT_EQ(DrawGeometricTable(n, p, b), table);
            long long total = 0;
            for (const int count : table) total += count;
            EXPECT_EQ(total, n) << n << ", " << p;
            EXPECT_GT(table.back(), 0) << n << ", " << p;
        }
    }
}

// The words a source gave, for what the period's warning expects a table to take.
struct CountedWords {
    PhiloxSubstream words;
    long long taken = 0;
    std::uint32_t NextWord() {
        ++taken;
        return words.NextWord();
    }
    double Uniform() { return PhiloxUniform(NextWord()); }
};

TEST(GeometricTable, ExpectedWordsAreAboutThoseTaken) {
    for (const double p : {0.9, 0.25, 0.02, 1e-4}) {
        for (const int n : {80, 10000}) {
            const GeometricTableDraw draw(p);
            CountedWords words{PhiloxSubstream(5, 0)};
            std::vector<int> counts;
            for (int s = 0; s < 200; ++s) draw.Draw(n, words, counts);
            const double mean = words.taken / 200.0;
            EXPECT_GT(draw.ExpectedWords(n), 0.7 * mean) << n << ", " << p;
            EXPECT_LT(draw.ExpectedWords(n), 1.5 * mean) << n << ", " << p;
        }
    }
}

struct Moments {
    std::vector<double> meanCounts;  // of each value, over the samples
    double mean = 0.0;               // Pearson's statistic on the data's grouping
    double variance = 0.0;
    double fourth = 0.0;  // its fourth central moment
};

Moments MomentsOf(const std::vector<std::vector<int>>& tables, int n, double p) {
    Moments m;
    std::vector<double> x;
    for (const std::vector<int>& counts : tables) {
        if (counts.size() > m.meanCounts.size()) m.meanCounts.resize(counts.size(), 0.0);
        for (std::size_t v = 0; v < counts.size(); ++v) m.meanCounts[v] += counts[v];
        x.push_back(TestDataTable(DataTable{counts, n}, p, TestSettings{}, {}).front().value);
    }
    for (double& c : m.meanCounts) c /= tables.size();
    for (const double xi : x) m.mean += xi / x.size();
    for (const double xi : x) {
        const double d2 = (xi - m.mean) * (xi - m.mean);
        m.variance += d2 / x.size();
        m.fourth += d2 * d2 / x.size();
    }
    return m;
}

// Drawn as tables and value by value, the samples' counts have the same means, n p q^v, and
// Pearson's statistic on the data's grouping the same mean and variance, within 4.5 standard
// errors: p = 0.3 and 0.9 mostly by levels, p = 0.02 half by levels and half value by value.
TEST(GeometricTable, SameLawAsValuesOneByOne) {
    constexpr int kSamples = 20000;
    struct Case {
        int n;
        double p;
    };
    for (const Case c : {Case{200, 0.3}, Case{1000, 0.02}, Case{50, 0.9}}) {
        const GeometricTableDraw draw(c.p);
        const ExpGeom variate(c.p);
        std::vector<std::vector<int>> tables(kSamples);
        std::vector<std::vector<int>> valueTables(kSamples);
        for (int s = 0; s < kSamples; ++s) {
            PhiloxSubstream words(11, s);
            draw.Draw(c.n, words, tables[s]);
            PhiloxSubstream uniforms(12, s);
            for (int i = 0; i < c.n; ++i) {
                const std::size_t v = static_cast<std::size_t>(variate.Draw(uniforms));
                if (v >= valueTables[s].size()) valueTables[s].resize(v + 1, 0);
                ++valueTables[s][v];
            }
        }
        const Moments t = MomentsOf(tables, c.n, c.p);
        const Moments v = MomentsOf(valueTables, c.n, c.p);
        GeometricTerms terms(c.p);
        for (std::size_t k = 0; k < t.meanCounts.size(); ++k) {
            const double expected = c.n * terms.Next();
            if (expected < 1.0) break;
            EXPECT_NEAR(t.meanCounts[k], expected, 4.5 * std::sqrt(expected / kSamples))
                << "value " << k << ", p = " << c.p;
        }
        EXPECT_NEAR(t.mean, v.mean, 4.5 * std::sqrt((t.variance + v.variance) / kSamples))
            << "p = " << c.p;
        const double varianceError = std::sqrt(
            (t.fourth - t.variance * t.variance + v.fourth - v.variance * v.variance) / kSamples);
        EXPECT_NEAR(t.variance, v.variance, 4.5 * varianceError) << "p = " << c.p;
    }
}

}  // namespace
