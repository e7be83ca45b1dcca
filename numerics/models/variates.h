// The geometric distribution with its two generators.
//
// A geometric variate with parameter p is the number of failures before the first success in
// independent trials that succeed with probability p: P(k) = p (1 - p)^k, k = 0, 1, 2, ...
// BernullyGeom simulates the trials; ExpGeom transforms one uniform, floor(ln u / ln(1 - p)),
// the discrete counterpart of the exponential inverse transform. Both draw from the stream
// they are given (stream.h).
#pragma once

#include <cmath>

#include "numerics/random/failure_threshold.h"
#include "numerics/random/stream.h"

// The smallest model parameter the program accepts. Below it the variates stop being practical:
// the largest variate of ExpGeom is about -ln(2.33e-10) / p = 22.2 / p (222,000 here), every
// frequency table and chi-square class table grows to that many entries (under 3 MB here), and
// BernullyGeom draws 1/p uniforms per variate. At p -> 0 a trial loop would never end and the
// transform divides by ln 1 = 0; above about 1e-8 the transform would overflow int.
inline constexpr double kMinModelP = 1e-4;
inline constexpr double kMaxModelP = 1.0;
// The largest p0 a test of a sample or of data against a hypothesis given takes: at 1 the law has
// a single class, and a sample a single group.
inline constexpr double kMaxTestedP0 = 1.0 - kMinModelP;

// Whether p is a parameter the model generators are defined for: kMinModelP <= p <= 1.
inline bool IsValidModelP(double p) {
    return p >= kMinModelP && p <= kMaxModelP;
}

// A hypothesised parameter p0, and a significance level, may be any probability: 0 to 1.
inline constexpr double kMinProbability = 0.0;
inline constexpr double kMaxProbability = 1.0;
// Whether x is one (NaN is not).
inline bool IsProbability(double x) {
    return x >= kMinProbability && x <= kMaxProbability;
}

// The class probabilities of a geometric law, p, p q, p q^2, ... (q = 1 - p), each made from the
// one before by one multiplication. That is how every class probability and expected count of
// the program is formed, so that all of them round alike: the chi-square test's classes, the
// bar chart's expected bars, the exported counts.
class GeometricTerms {
  public:
    explicit GeometricTerms(double p) : m_q(FailureChance(p)), m_term(p) {}
    // The next term: p on the first call, then each the one before times q.
    double Next() {
        const double term = m_term;
        m_term *= m_q;
        return term;
    }

  private:
    double m_q;
    double m_term;
};

// Anything that draws an integer variate from a stream.
class Variate {
  public:
    virtual ~Variate() = default;
    virtual int Generate(RandomStream& stream) const = 0;
};

// The geometric distribution with success probability m_p, defined for kMinModelP <= p <= 1
// as a model; as a hypothesis (Probability only) any 0 <= p <= 1 is fine.
class GeomDistribution : public Variate {
  public:
    explicit GeomDistribution(double p) : m_p(p) {}

    // p (1 - p)^k: the k-th of the GeometricTerms; k <= 0 gives p.
    double Probability(int k) const;

    double m_p;
};

// Trial by trial: u < 1 - p is a failure, u >= 1 - p a success. Costs count + 1 uniforms.
// Within the model's domain the loop ends: q <= 1 - kMinModelP and a run of the classic stream
// shorter than its period of 2^30 always reaches a uniform above q, so the count stays below
// 2^30; a run of the long-period source's words below its threshold as long as 2^31 has a
// probability below (1 - 1e-4)^(2^31), which is 0 in double precision.
class BernullyGeom final : public GeomDistribution {
  public:
    using GeomDistribution::GeomDistribution;
    int Generate(RandomStream& stream) const override { return Draw(stream); }
    // The same from any source of uniforms (Uniform() gives the next).
    template <class Uniforms>
    int Draw(Uniforms& uniforms) const {
        const double q = FailureChance(m_p);
        int count = 0;
        while (uniforms.Uniform() < q) ++count;
        return count;
    }
};

// floor(ln u / ln(1 - p)) from one uniform. ln(1 - p) is taken once per object: m_p never
// changes, and the value is the same as the one recomputed per variate would be.
class ExpGeom final : public GeomDistribution {
  public:
    explicit ExpGeom(double p) : GeomDistribution(p), m_logQ(std::log(FailureChance(p))) {}
    int Generate(RandomStream& stream) const override { return Draw(stream); }
    template <class Uniforms>
    int Draw(Uniforms& uniforms) const {
        // At p = 1, ln(1 - p) = -inf and ln u / -inf = -0.0, whose floor is 0.
        return static_cast<int>(std::floor(std::log(uniforms.Uniform()) / m_logQ));
    }
    double LogQ() const { return m_logQ; }

  private:
    double m_logQ;
};
