#include "numerics/variates.h"

void SeedRandom(int seed) {
    // Unsigned arithmetic: an even INT_MAX-adjacent seed must not overflow when made odd.
    std::uint32_t state = static_cast<std::uint32_t>(seed);
    if (state % 2 == 0) state += 1;
    sivrak::detail::g_randomState = state;
}

double GeomDistribution::Probability(int k) const {
    const double q = 1.0 - m_p;
    double result = m_p;
    for (int i = 0; i < k; ++i) result *= q;
    return result;
}
