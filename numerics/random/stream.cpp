#include "numerics/random/stream.h"

#include "numerics/random/failure_threshold.h"

RandomStream RandomStream::Seeded(int seed) {
    // Unsigned arithmetic: an even INT_MAX-adjacent seed must not overflow when made odd.
    std::uint32_t state = static_cast<std::uint32_t>(seed);
    if (state % 2 == 0) state += 1;
    return RandomStream(state);
}

std::uint32_t JumpMultiplier(std::uint64_t k) {
    k &= kRandomPeriod - 1;  // the order of the multiplier
    std::uint32_t result = 1;
    std::uint32_t power = RandomStream::kMultiplier;
    while (k != 0) {
        if (k & 1) result *= power;
        power *= power;
        k >>= 1;
    }
    return result;
}

std::uint32_t FailureThreshold(double p) {
    // q as BernullyGeom::Generate computes it, each state scaled as Uniform scales it.
    return FirstWordNotBelow(FailureChance(p), [](std::uint32_t state) {
        return static_cast<double>(state) * RandomStream::kScale;
    });
}
