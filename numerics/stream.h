// Exact positions in the uniform stream, so that several workers can draw from it at once and
// still consume it in the one order of the sequential program.
//
// The generator is state <- a * state mod 2^32, so the state k steps on is a^k * state, with
// a^k mod 2^32 found by repeated squaring. For odd states and a = 5 mod 8 the order of a is
// 2^30, so k can be taken mod 2^30.
#pragma once

#include <cstdint>

#include "numerics/variates.h"

// The period of the stream from any odd state: a study that draws more repeats its samples.
inline constexpr std::uint64_t kRandomPeriod = std::uint64_t{1} << 30;

// a^k mod 2^32: the state k draws after `state` is JumpMultiplier(k) * state.
std::uint32_t JumpMultiplier(std::uint64_t k);

// The state k draws after `state`.
inline std::uint32_t JumpAhead(std::uint32_t state, std::uint64_t k) {
    return JumpMultiplier(k) * state;
}

// Trial by trial, a draw is a failure when u = state * scale < 1 - p. The scaling is monotone
// in the state, so the failures are exactly the states below one threshold: the smallest
// state whose uniform is not below 1 - p (computed as the generator computes it). A threshold
// of 2^32 cannot occur within the model's domain, since 1 - p <= 0.9999 lies below the
// largest uniform.
std::uint32_t FailureThreshold(double p);
