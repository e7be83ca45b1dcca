// The uniform random source and the geometric distribution with its two generators.
//
// Uniforms come from a 32-bit multiplicative congruential generator, state <- 663608941 * state
// mod 2^32, scaled by the decimal 2.32830643654e-10 (a shade above 2^-32). With an odd state and
// a multiplier that is 5 mod 8 the period is 2^30; the result lies in (0, 1), never 0 or 1.
//
// A geometric variate with parameter p is the number of failures before the first success in
// independent trials that succeed with probability p: P(k) = p (1 - p)^k, k = 0, 1, 2, ...
// BernullyGeom simulates the trials; ExpGeom transforms one uniform, floor(ln u / ln(1 - p)),
// the discrete counterpart of the exponential inverse transform.
#pragma once

#include <cmath>
#include <cstdint>

// The smallest model parameter the program accepts. Below it the variates stop being practical:
// the largest variate of ExpGeom is about -ln(2.33e-10) / p = 22.2 / p (222,000 here), every
// frequency table and chi-square class table grows to that many entries (under 3 MB here), and
// BernullyGeom draws 1/p uniforms per variate. At p -> 0 a trial loop would never end and the
// transform divides by ln 1 = 0; above about 1e-8 the transform would overflow int.
inline constexpr double kMinModelP = 1e-4;

// Whether p is a parameter the model generators are defined for: kMinModelP <= p <= 1.
inline bool IsValidModelP(double p) {
    return p >= kMinModelP && p <= 1.0;
}

namespace sivrak::detail {
// The one process-wide uniform stream. 0 until SeedRandom; odd afterwards.
inline std::uint32_t g_randomState = 0;
inline constexpr std::uint32_t kRandomMultiplier = 663608941u;  // 0x278DDE6D
inline constexpr double kRandomScale = 2.32830643654e-10;       // stored decimal, not 2^-32
}  // namespace sivrak::detail

// Sets the state of the uniform stream; an even seed is made odd by adding 1.
void SeedRandom(int seed);

// The next uniform in (0, 1): advances the state one step and returns it scaled.
inline double UniformRandom() {
    using namespace sivrak::detail;
    g_randomState = kRandomMultiplier * g_randomState;  // unsigned: wraps mod 2^32
    return static_cast<double>(g_randomState) * kRandomScale;
}

// Anything that draws an integer variate.
class Variate {
  public:
    virtual ~Variate() = default;
    virtual int Generate() = 0;
};

// The geometric distribution with success probability m_p, defined for kMinModelP <= p <= 1
// as a model; as a hypothesis (Probability only) any 0 <= p <= 1 is fine.
class GeomDistribution : public Variate {
  public:
    explicit GeomDistribution(double p) : m_p(p) {}

    // p (1 - p)^k by k successive multiplications, as the class table of the test needs them
    // rounded; k <= 0 gives p.
    double Probability(int k) const;

    double m_p;
};

// Trial by trial: u < 1 - p is a failure, u >= 1 - p a success. Costs count + 1 uniforms.
// Within the model's domain the loop ends: q <= 1 - kMinModelP and a run of the stream shorter
// than its period of 2^30 always reaches a uniform above q, so the count stays below 2^30.
class BernullyGeom final : public GeomDistribution {
  public:
    using GeomDistribution::GeomDistribution;
    int Generate() override {
        const double q = 1.0 - m_p;
        int count = 0;
        while (UniformRandom() < q) ++count;
        return count;
    }
};

// floor(ln u / ln(1 - p)) from one uniform. ln(1 - p) is taken once per object: m_p never
// changes, and the value is the same as the one recomputed per variate would be.
class ExpGeom final : public GeomDistribution {
  public:
    explicit ExpGeom(double p) : GeomDistribution(p), m_logQ(std::log(1.0 - p)) {}
    int Generate() override {
        // At p = 1, ln(1 - p) = -inf and ln u / -inf = -0.0, whose floor is 0.
        return static_cast<int>(std::floor(std::log(UniformRandom()) / m_logQ));
    }

  private:
    double m_logQ;
};
