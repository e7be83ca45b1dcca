// The uniform random source, as a value.
//
// Uniforms come from a 32-bit multiplicative congruential generator, state <- 663608941 * state
// mod 2^32, scaled by the decimal 2.32830643654e-10 (a shade above 2^-32). With an odd state and
// a multiplier that is 5 mod 8 the period is 2^30; a uniform lies in (0, 1), never 0 or 1.
//
// A stream is its state and nothing else: copying it is a checkpoint, assigning it back a
// restore. The document owns the one stream of a study and hands copies to the experiments,
// which give back where the stream stands after them. Exact positions make several workers
// possible: the state k draws on is a^k * state, with a^k mod 2^32 found by repeated squaring
// (for odd states and a = 5 mod 8 the order of a is 2^30, so k can be taken mod 2^30).
#pragma once

#include <cstdint>

// The period of the stream from any odd state: a study that draws more repeats its samples.
inline constexpr std::uint64_t kRandomPeriod = std::uint64_t{1} << 30;

// a^k mod 2^32: the state k draws after `state` is JumpMultiplier(k) * state.
std::uint32_t JumpMultiplier(std::uint64_t k);

// The state k draws after `state`.
inline std::uint32_t JumpAhead(std::uint32_t state, std::uint64_t k) {
    return JumpMultiplier(k) * state;
}

class RandomStream {
  public:
    static constexpr std::uint32_t kMultiplier = 663608941u;  // 0x278DDE6D
    static constexpr double kScale = 2.32830643654e-10;       // stored decimal, not 2^-32

    // State 0 until seeded; every uniform of that state is 0.
    RandomStream() = default;
    explicit RandomStream(std::uint32_t state) : m_state(state) {}
    // A stream seeded with `seed`; an even seed is made odd by adding 1.
    static RandomStream Seeded(int seed);

    // The next uniform in (0, 1): advances the state one step and returns it scaled.
    double Uniform() { return static_cast<double>(NextWord()) * kScale; }
    // The next state itself, the word a uniform is made of.
    std::uint32_t NextWord() {
        m_state = kMultiplier * m_state;  // unsigned: wraps mod 2^32
        return m_state;
    }

    std::uint32_t State() const { return m_state; }
    // The stream `draws` draws on.
    RandomStream Ahead(std::uint64_t draws) const {
        return RandomStream(JumpAhead(m_state, draws));
    }

    friend bool operator==(const RandomStream&, const RandomStream&) = default;

  private:
    std::uint32_t m_state = 0;
};

// Trial by trial, a draw is a failure when u = state * scale < 1 - p. The scaling is monotone
// in the state, so the failures are exactly the states below one threshold: the smallest
// state whose uniform is not below 1 - p (computed as the generator computes it). A threshold
// of 2^32 cannot occur within the model's domain, since 1 - p <= 0.9999 lies below the
// largest uniform.
std::uint32_t FailureThreshold(double p);
