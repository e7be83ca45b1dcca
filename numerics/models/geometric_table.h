// The frequency table of a sample of n geometric variates drawn as a table, not value by value.
//
// The table is multinomial over the values 0, 1, 2, ...; by the law's lack of memory the count
// of value 0 is Binomial(n, p), and, given the counts of the values below v, the count of v is
// Binomial(remaining, p), until nothing remains. A table so costs about (greatest value)
// binomial draws (binomial.h) instead of n variates: some 40 at p = 0.25 and n = 10^4.
//
// Where few values remain, each level's binomial costs more than the values left would by the
// transform, one uniform each: once at most r* = 4 / -ln(1 - p) remain, they are drawn so, each
// the level reached plus a geometric variate (ExpGeom), which is the same law by the lack of
// memory. The levels from n values down to r take about ln(n / r) / -ln(1 - p) binomials, and
// the r values left r variates: the sum is least at r* = c / -ln(1 - p), c a binomial's time in
// variates, some four for a binomial of a small mean (bench/table_draw_bench). At p = 0.25 r*
// is 13, at p = 0.01 it is 398, and at p = 1e-4 every sample of fewer than 39,998 values is
// drawn value by value.
#pragma once

#include <cstdint>
#include <vector>

#include "numerics/models/binomial.h"
#include "numerics/models/variates.h"

class GeometricTableDraw {
  public:
    // kMinModelP <= p <= 1.
    explicit GeometricTableDraw(double p);

    // counts[v] is how many of the n values equal v, for v = 0 .. the greatest, the last
    // positive (empty for n = 0), as a tabulated Sample's m_frequencies are, drawn from `words`
    // (NextWord() and Uniform() give the next word and the next uniform): two words a level, then
    // one a value left. The storage of `counts` is reused.
    template <class Words>
    void Draw(int n, Words& words, std::vector<int>& counts) const {
        counts.clear();
        int remaining = n;
        while (remaining > m_directBelow) {
            const int count = m_level.Draw(remaining, words);
            counts.push_back(count);
            remaining -= count;
        }
        const std::size_t reached = counts.size();
        for (; remaining > 0; --remaining) {
            const std::size_t v = reached + static_cast<std::size_t>(m_variate.Draw(words));
            if (v >= counts.size()) counts.resize(v + 1, 0);
            ++counts[v];
        }
    }

    // The words a table of n values is expected to take, about: the levels drawn by binomials
    // and the values left for the transform.
    double ExpectedWords(int n) const;

  private:
    BinomialLaw m_level;
    ExpGeom m_variate;
    int m_directBelow;  // r*: at most so many values left are drawn one by one
};

// The same as a function: the table of n geometric variates of p from `words`.
template <class Words>
std::vector<int> DrawGeometricTable(int n, double p, Words& words) {
    std::vector<int> counts;
    GeometricTableDraw(p).Draw(n, words, counts);
    return counts;
}
