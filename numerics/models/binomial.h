// Binomial variates by inversion, from the words of the program's own random sources, so that a
// seed gives the same variates on every build and library (neither the standard library's
// binomial_distribution nor Boost.Random's, whose streams are theirs).
//
// Inversion rather than Hormann's BTRD (1993): it spends a fixed two words a variate, maps each
// value to an interval of the uniform as wide as its probability, and states its accuracy
// plainly; BTRD's rejection draws a varying number of uniforms and is exact only through its
// Stirling series. Its cost grows with the standard deviation, not with n: some 70 steps for the
// widest law a table of 10^4 values at p = 1/4 meets (geometric_table.h), 150 ns.
//
// With s = min(p, 1 - p) (the draw for p > 1/2 is n minus the draw for 1 - p):
// - n s below kBinomialModeSearch: the probabilities from 0 up, f(0) = (1 - s)^n and
//   f(k + 1) = f(k) (n - k) / (k + 1) s / (1 - s), each taken from the uniform until it is spent;
// - otherwise from the mode m = floor((n + 1) s) outward, up and down in turn, f(m) from
//   Boost.Math's binomial pdf (its incomplete beta derivative, to a few ulps whatever n) and the
//   others by the same recursion each way.
//
// How exact: the uniform has 52 bits, u = (2k + 1) 2^-53, so every probability is reproduced to
// within 2^-52 (2.2e-16) plus the rounding of the recursion and of the running difference, some
// steps x 1.1e-16, the steps being the values passed (under 10^-13 for Binomial(10^4, 1/4),
// whose search reaches some 8.2 standard deviations each way in 710 steps; a law of standard
// deviation s, some 17 s steps x 1.1e-16 at most). The search ends where the
// uniform is spent: what lies beyond the last 2^-53 of probability, counted outward in the
// search's order (the tails past some 8 standard deviations), is never drawn, and a tail whose
// probabilities underflow to 0 stops the search there.
#pragma once

#include <cstdint>

// The smallest n s searched from the mode: there the two ways take the same time, some 85 ns
// (bench/table_draw_bench), the mode's probability being the most of the search's cost.
inline constexpr double kBinomialModeSearch = 50.0;

// A uniform of 52 bits from two words, the first the high one: (2k + 1) 2^-53, in (0, 1).
inline double UniformOfTwoWords(std::uint32_t high, std::uint32_t low) {
    const std::uint64_t k = (std::uint64_t{high} << 20) | (low >> 12);
    return static_cast<double>(2 * k + 1) * 0x1p-53;
}

// The binomial laws of one p and any n: what depends on p alone, worked out once.
class BinomialLaw {
  public:
    // 0 <= p <= 1.
    explicit BinomialLaw(double p);

    // The value of Binomial(n, p) that the uniform u of (0, 1) maps to; n >= 0.
    int Invert(int n, double u) const;

    // A variate of Binomial(n, p) from the next two words of `words` (NextWord() gives each).
    template <class Words>
    int Draw(int n, Words& words) const {
        const std::uint32_t high = words.NextWord();
        return Invert(n, UniformOfTwoWords(high, words.NextWord()));
    }

  private:
    int FromZero(int n, double u) const;
    int FromMode(int n, double u) const;

    double m_s;      // min(p, 1 - p)
    bool m_flipped;  // p > 1/2: the draw is n minus that of 1 - p
    double m_ratio;  // s / (1 - s)
    double m_log1mS;
};
