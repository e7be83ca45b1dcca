// Trial by trial, a draw fails when its uniform lies below q = 1 - p. Where the uniform is an
// increasing function of a 32-bit word, the failures are exactly the words below one threshold:
// the first word whose uniform is not below q, found here by bisection over the conversion the
// generator itself uses, so that the integer comparison and the double one agree at the edge.
#pragma once

#include <cstdint>

// q = 1 - p, the chance one trial fails: the value the trials compare each uniform with, so the
// thresholds below and the trials themselves take it from one expression.
inline double FailureChance(double p) {
    return 1.0 - p;
}

// The first word w in [0, 2^32) with uniform(w) >= q; 2^32 - 1 when there is none (the trials
// of this program never ask for that: q <= 1 - 1e-4 lies below every largest uniform).
template <class Uniform>
std::uint32_t FirstWordNotBelow(double q, Uniform uniform) {
    std::uint64_t lo = 0, hi = std::uint64_t{1} << 32;
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (uniform(static_cast<std::uint32_t>(mid)) < q) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo > 0xffffffffu ? 0xffffffffu : static_cast<std::uint32_t>(lo);
}
