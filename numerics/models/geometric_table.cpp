#include "numerics/models/geometric_table.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A binomial of a small mean over a transform variate, in time (bench/table_draw_bench).
constexpr double kLevelOverVariate = 4.0;

int DirectBelow(double p) {
    // -ln(1 - p) is +inf at p = 1: every value is 0, the first level takes them all.
    const double rate = -std::log1p(-p);
    return static_cast<int>(std::min(kLevelOverVariate / rate, static_cast<double>(INT_MAX)));
}

}  // namespace

GeometricTableDraw::GeometricTableDraw(double p)
    : m_level(p), m_variate(p), m_directBelow(DirectBelow(p)) {}

double GeometricTableDraw::ExpectedWords(int n) const {
    if (n <= m_directBelow) return n;
    // The levels until n (1 - p)^levels falls to r*, two words each, then r* values at most.
    const double levels = std::ceil(std::log(static_cast<double>(n) / std::max(m_directBelow, 1)) /
                                    -m_variate.LogQ());
    return 2.0 * (levels + 1.0) + m_directBelow;
}
