#include "numerics/models/class_table.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// x 2^53 rounded to the nearest integer, x in [0, 1].
std::uint64_t Scaled(double x) {
    return static_cast<std::uint64_t>(std::nearbyint(std::ldexp(std::clamp(x, 0.0, 1.0), 53)));
}

}  // namespace

ClassTable::ClassTable(const std::function<Tails(int)>& tails) {
    for (int k = 0;; ++k) {
        if (k == kMaxModelClasses) {
            throw std::invalid_argument("the law needs more than " +
                                        std::to_string(kMaxModelClasses) + " classes");
        }
        const Tails t = tails(k);
        const bool last = !(t.upper >= 0x1p-54);  // a NaN ends the table too
        std::uint64_t bound = last            ? kUniform53End
                              : t.lower < 0.5 ? Scaled(t.lower)
                                              : kUniform53End - Scaled(t.upper);
        if (!m_bound.empty()) bound = std::max(bound, m_bound.back());
        m_bound.push_back(bound);
        if (last) break;
    }
    // 2^bits cells: 16 a class where that stays within 2^16 cells, else one a class (no fewer
    // than 16 cells, no more than 2^21, the most classes).
    int bits = 4;
    while ((1 << bits) < Classes() && bits < 21) ++bits;
    bits = std::max(bits, std::min(bits + 4, 16));
    m_shift = 53 - bits;
    m_guide.resize(std::size_t{1} << bits);
    std::uint32_t k = 0;
    for (std::size_t j = 0; j < m_guide.size(); ++j) {
        const std::uint64_t start = static_cast<std::uint64_t>(j) << m_shift;
        while (m_bound[k] <= start) ++k;
        m_guide[j] = k;
    }
}

double ClassTable::DrawnProbability(int k) const {
    if (k < 0 || k >= Classes()) return 0.0;
    const std::uint64_t below = k == 0 ? 0 : m_bound[k - 1];
    return std::ldexp(static_cast<double>(m_bound[k] - below), -53);
}
