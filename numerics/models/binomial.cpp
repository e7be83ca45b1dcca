#include "numerics/models/binomial.h"

#include <boost/math/distributions/binomial.hpp>
#include <cmath>

namespace {

// Boost.Math in double throughout: its long double default costs four times the time, for a
// probability the search's rounding blurs at 1e-14 anyway.
using DoublePolicy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

}  // namespace

BinomialLaw::BinomialLaw(double p)
    : m_s(p > 0.5 ? 1.0 - p : p),
      m_flipped(p > 0.5),
      m_ratio(m_s / (1.0 - m_s)),
      m_log1mS(std::log1p(-m_s)) {}

int BinomialLaw::Invert(int n, double u) const {
    if (n <= 0 || m_s <= 0.0) return m_flipped ? n : 0;
    const int k = n * m_s < kBinomialModeSearch ? FromZero(n, u) : FromMode(n, u);
    return m_flipped ? n - k : k;
}

int BinomialLaw::FromZero(int n, double u) const {
    // n s < 50 and s <= 1/2: (1 - s)^n > e^-70, far from underflow.
    double f = std::exp(n * m_log1mS);
    for (int k = 0;; ++k) {
        u -= f;
        if (u <= 0.0 || k == n) return k;
        const double next = f * ((n - k) / (k + 1.0) * m_ratio);
        if (next == 0.0) return k;
        f = next;
    }
}

int BinomialLaw::FromMode(int n, double u) const {
    // s <= 1/2 and n >= 100 here, so m <= n.
    const int m = static_cast<int>((n + 1.0) * m_s);
    const double fm =
        boost::math::pdf(boost::math::binomial_distribution<double, DoublePolicy>(n, m_s), m);
    u -= fm;
    if (u <= 0.0) return m;
    int hi = m;
    int lo = m;
    double fhi = fm;
    double flo = fm;
    for (;;) {
        const bool up = hi < n && fhi > 0.0;
        const bool down = lo > 0 && flo > 0.0;
        // Both ways spent: what is left of u is the rounding of the probabilities' sum.
        if (!up && !down) return m;
        if (up) {
            fhi *= (n - hi) / (hi + 1.0) * m_ratio;
            ++hi;
            u -= fhi;
            if (u <= 0.0) return hi;
        }
        if (down) {
            flo *= lo / ((n - lo + 1.0) * m_ratio);
            --lo;
            u -= flo;
            if (u <= 0.0) return lo;
        }
    }
}
