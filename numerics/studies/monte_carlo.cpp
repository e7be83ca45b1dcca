#include "numerics/studies/monte_carlo.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Accuracy of KolmogorovPValue, measured against an independent evaluation of the upper tail:
// the m uniform order statistics as a Poisson process of rate m conditioned on m points,
// followed through the 2m points where D+ or D- may first reach d, each path weighted at the
// moment it leaves by its chance of still ending on m points, so that the tail is a sum of
// positive terms, not 1 less the rest. In 113-bit arithmetic it agrees with Durbin's matrix in
// 60-digit arithmetic to 25 digits, and for d > 1/2 with the exact rational one-sided sum.
// About 230 values of d for each m (sqrt(m) d from 0.02 to 19 in steps of 12%, d in steps of
// 0.01, and both sides of every change of method), 113-bit up to m = 141, 64-bit beyond:
//   m                 largest error             largest share of the p-value (p >= 1e-300)
//   1 to 100, each    2.5e-15 (m = 99)          5.5e-12 (m = 67, d = 0.2546, p = 2.6e-4)
//   120               2.7e-15 (d = 0.1369)      6.7e-12 (d = 0.19, p = 2.9e-4)
//   140               3.1e-15 (d = 0.1606)      3.2e-12 (d = 0.1690, p = 5.8e-4)
//   141               3.0e-6 (d = 0.045, p = 0.93)  4.3e-5 (m d^2 = 2.89, p = 0.0055)
//   200               1.5e-6 (d = 0.04, p = 0.89)   2.1e-5 (m d^2 = 2.89, p = 0.0056)
//   1000              6.2e-8 (d = 0.017, p = 0.93)  8.4e-7 (m d^2 = 2.89, p = 0.0060)
//   10,000 (52 d)     6.5e-10 (d = 0.0055, p = 0.92)  9.4e-9 (m d^2 = 2.99, p = 0.0050)
//   100,000 (3 d)     6.6e-12 (sqrt(m) d = 0.55)    8.4e-11 (sqrt(m) d = 1.7)
// Up to m = 140 the largest share is 1 - Durbin's matrix near m d^2 = 4 to 4.8, where its
// absolute error of some 2e-15 meets a p-value of 5e-4. Beyond, it is the Pelz-Good series,
// whose error falls as 1/m^2: 0.064 / m^2 at most (near sqrt(m) d = 0.55), under 1 / m^2 of
// the p-value (0.85 to 0.94 / m^2 where the hand-over to the tail begins, sqrt(m) d = 1.7). Twice
// the one-sided sum, the whole tail, matched the every-term sum in 113-bit arithmetic to 3.3e-13 of
// its value for m up to 5000 wherever it is used, and the every-term sum in 64-bit extended
// arithmetic to 4e-13 at m = 10^4 to 10^6 and 1.3e-11 at 10^7 (an offset common to every d,
// the size of that sum's own rounding) for sqrt(m) d from 1.7 to 16 (p down to 1e-223). Cost:
// up to 0.5 ms at m = 140 (Durbin's matrix of order 51), some 10 microseconds beyond, at
// m = 10^7 too.

Interval WilsonInterval(long long k, long long m, double z) {
    const double n = static_cast<double>(m);
    const double x = static_cast<double>(k);
    const double z2 = z * z;
    const double centre = (x + z2 / 2.0) / (n + z2);
    const double half = z * std::sqrt(x * (n - x) / n + z2 / 4.0) / (n + z2);
    // At k = 0 the lower limit is 0 and at k = m the upper is 1, exactly.
    const double lower = k == 0 ? 0.0 : std::max(0.0, centre - half);
    const double upper = k == m ? 1.0 : std::min(1.0, centre + half);
    return {lower, upper};
}

double DkwHalfWidth(long long m, double alpha) {
    return std::sqrt(std::log(2.0 / alpha) / (2.0 * static_cast<double>(m)));
}

double KolmogorovSmirnovUniform(std::vector<double> values) {
    const std::size_t m = values.size();
    if (m == 0) return 0.0;
    for (double& v : values) v = std::isnan(v) ? 2.0 : std::clamp(v, 0.0, 1.0);
    std::sort(values.begin(), values.end());
    double d = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        // Beside the i-th value the empirical function steps from i/m to (i + 1)/m; a value
        // above 1 (not a number) leaves it short of 1 at x = 1.
        const double x = std::min(values[i], 1.0);
        const double before = static_cast<double>(i) / static_cast<double>(m);
        const double after = static_cast<double>(i + 1) / static_cast<double>(m);
        if (values[i] > 1.0) {
            d = std::max(d, 1.0 - before);
            break;
        }
        d = std::max({d, after - x, x - before});
    }
    return d;
}

namespace {

// KolmogorovPValue takes 1 - P(D_m < d) up to m d^2 = from, twice the one-sided tail from
// m d^2 = to, and between them moves from the one to the other linearly in m d^2. Durbin's
// matrix gives P(D_m < d) for m up to kDurbinUpTo, the Pelz-Good series beyond. Twice the
// one-sided tail overstates the p-value by about exp(-6 m d^2) of it (1.3e-11 at m d^2 = 4,
// 1.5e-8 at 2.89 at m = 140); 1 - Durbin's matrix has an absolute error near 3e-15, so it
// hands over where both are near 1e-11 of the p-value. The Pelz-Good series is off by up to
// 4.3e-5 of the p-value at m = 141 (some 0.9 / m^2) in the band, where the one-sided tail's share
// falls from 2.8e-8 to 4e-10. Within a band the hand-over changes the slope of the p-value by
// no more than that relative gap over twice the band's width, so it still falls as d grows.
constexpr long long kDurbinUpTo = 140;
struct Blend {
    double from;
    double to;
};
constexpr Blend kDurbinBlend{4.0, 4.8};
constexpr Blend kPelzGoodBlend{2.89, 3.61};

// A square matrix with a decimal exponent kept apart, so that its powers neither overflow nor
// underflow: the value is entries * 10^exponent.
struct Scaled {
    int size;
    std::vector<double> a;
    int exponent = 0;
    double& at(int i, int j) { return a[static_cast<std::size_t>(i) * size + j]; }
    double at(int i, int j) const { return a[static_cast<std::size_t>(i) * size + j]; }
};

Scaled Multiply(const Scaled& x, const Scaled& y) {
    const int s = x.size;
    Scaled r{s, std::vector<double>(static_cast<std::size_t>(s) * s, 0.0), x.exponent + y.exponent};
    for (int i = 0; i < s; ++i) {
        for (int l = 0; l < s; ++l) {
            const double xil = x.at(i, l);
            if (xil == 0.0) continue;
            for (int j = 0; j < s; ++j) r.at(i, j) += xil * y.at(l, j);
        }
    }
    return r;
}

// h^n by squaring, rescaled by 10^140 whenever the centre grows past 10^140.
Scaled Power(const Scaled& h, long long n) {
    if (n == 1) return h;
    Scaled half = Power(h, n / 2);
    Scaled r = Multiply(half, half);
    if (n % 2 == 1) r = Multiply(h, r);
    const int centre = r.size / 2;
    if (r.at(centre, centre) > 1e140) {
        for (double& v : r.a) v *= 1e-140;
        r.exponent += 140;
    }
    return r;
}

// P(D_m < d), exact: Durbin's matrix H of order 2k - 1, k = ceil(m d), raised to the m-th
// power; its centre times m!/m^m (Marsaglia, Tsang and Wang 2003).
double DurbinCdf(double d, long long m) {
    const double md = static_cast<double>(m) * d;
    const int k = static_cast<int>(md) + 1;
    const int size = 2 * k - 1;
    const double h = k - md;
    Scaled H{size, std::vector<double>(static_cast<std::size_t>(size) * size, 0.0)};
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) H.at(i, j) = i - j + 1 < 0 ? 0.0 : 1.0;
    }
    for (int i = 0; i < size; ++i) {
        H.at(i, 0) -= std::pow(h, i + 1);
        H.at(size - 1, i) -= std::pow(h, size - i);
    }
    if (2.0 * h - 1.0 > 0.0) H.at(size - 1, 0) += std::pow(2.0 * h - 1.0, size);
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            for (int g = 1; g <= i - j + 1; ++g) H.at(i, j) /= g;
        }
    }
    const Scaled q = Power(H, m);
    double s = q.at(k - 1, k - 1);
    int exponent = q.exponent;
    for (long long i = 1; i <= m; ++i) {
        s = s * static_cast<double>(i) / static_cast<double>(m);
        if (s < 1e-140) {
            s *= 1e140;
            exponent -= 140;
        }
    }
    return s * std::pow(10.0, exponent);
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kLnSqrt2Pi = 0.91893853320467274178;  // ln sqrt(2 pi)

// ln Gamma(x + 1) - ((x + 1/2) ln x - x + ln sqrt(2 pi)), the error of Stirling's formula, for
// x > 0: directly up to 15, beyond by its asymptotic series, whose first omitted term,
// 691 / (360360 x^11), is below 2e-16 there.
double StirlingError(double x) {
    if (x <= 15.0) return std::lgamma(x + 1.0) - (x + 0.5) * std::log(x) + x - kLnSqrt2Pi;
    const double v = 1.0 / (x * x);
    return (1.0 / 12.0 -
            v * (1.0 / 360.0 - v * (1.0 / 1260.0 - v * (1.0 / 1680.0 - v * (1.0 / 1188.0))))) /
           x;
}

// x ln(x / mu) + mu - x without the cancellation of its terms when x is near mu: the series
// 2 x sum v^(2j+1) / (2j+1) - (x - mu) v with v = (x - mu) / (x + mu) (Loader, "Fast and
// accurate computation of binomial probabilities", 2000).
double DevianceTerm(double x, double mu) {
    if (std::fabs(x - mu) < 0.1 * (x + mu)) {
        double v = (x - mu) / (x + mu);
        double sum = (x - mu) * v;
        double term = 2.0 * x * v;
        v *= v;
        for (int j = 1; j < 1000; ++j) {
            term *= v;
            const double next = sum + term / (2 * j + 1);
            if (next == sum) break;
            sum = next;
        }
        return sum;
    }
    return x * std::log(x / mu) + mu - x;
}

// The logarithm of the j-th term of the Birnbaum-Tingey sum below, for real j in
// [0, m (1 - d)]: C(m, j) (d + j/m)^(j-1) (1 - d - j/m)^(m-j) is the binomial probability of j
// at m and d + j/m over d + j/m, and Loader's form of that probability keeps the logarithm
// accurate to a few units of the last place of its value whatever m.
double SmirnovLogTerm(double j, double d, double m) {
    if (j == 0.0) return m * std::log1p(-d) - std::log(d);
    const double shift = m * d;
    const double rest = m - j - shift;  // m (1 - d - j/m)
    if (!(rest > 0.0)) return -std::numeric_limits<double>::infinity();
    return StirlingError(m) - StirlingError(j) - StirlingError(m - j) - DevianceTerm(j, j + shift) -
           DevianceTerm(m - j, rest) + 0.5 * std::log(m / (2.0 * kPi * j * (m - j))) -
           std::log(d + j / m);
}

// P(D+_m >= d), the one-sided Smirnov upper tail, exactly by the Birnbaum-Tingey sum
// d sum_{j=0}^{floor(m (1 - d))} C(m, j) (d + j/m)^(j-1) (1 - d - j/m)^(m-j) ("One-sided
// confidence contours for probability distribution functions", Ann. Math. Statist. 22 (1951)
// 592-596). Its terms are positive, so the sum keeps its relative accuracy at any p-value.
// Where it is used (m d^2 >= 2.89 or d >= 1/2) they rise to a single peak and fall (for m d^2
// below 1 they need not: there are peaks at both ends); the sum finds the peak by ternary
// search, scales every term by it (so none underflows before the sum would) and walks out
// both ways until a term adds nothing. For small d the peak is about sqrt(m) / (4 d) terms
// wide; where that exceeds 64 the sum takes every s-th term times s, s = width / 16: the
// terms are then samples of a smooth function, whose sums over the integers and over the
// stride both differ from its integral by about exp(-2 pi^2 (width / s)^2) (Poisson's
// summation formula), so some 300 terms do for any m.
double SmirnovUpperTail(double d, long long m) {
    const double n = static_cast<double>(m);
    const auto logTerm = [&](double j) { return SmirnovLogTerm(j, d, n); };
    double lo = 0.0;
    double hi = std::floor(n * (1.0 - d));
    const double last = hi;
    while (hi - lo > 2.0) {
        const double a = lo + std::floor((hi - lo) / 3.0);
        const double b = hi - std::floor((hi - lo) / 3.0);
        if (logTerm(a) < logTerm(b)) {
            lo = a + 1.0;
        } else {
            hi = b - 1.0;
        }
    }
    double peak = lo;
    for (double j = lo + 1.0; j <= hi; ++j) {
        if (logTerm(j) > logTerm(peak)) peak = j;
    }
    const double top = logTerm(peak);
    // Sums every stride-th term walking out from the peak; false if the walk met an end of the
    // range before the terms had faded, where the stride no longer samples a smooth function.
    const auto walk = [&](double stride, double& sum) {
        sum = 1.0;
        bool faded = true;
        for (double j = peak + stride;; j += stride) {
            if (j > last) {
                faded = faded && j - stride == last;
                break;
            }
            const double t = std::exp(logTerm(j) - top);
            sum += t;
            if (t <= 1e-17 * sum) break;
        }
        for (double j = peak - stride;; j -= stride) {
            if (j < 0.0) {
                faded = faded && j + stride == 0.0;
                break;
            }
            const double t = std::exp(logTerm(j) - top);
            sum += t;
            if (t <= 1e-17 * sum) break;
        }
        return faded;
    };
    const double width = std::sqrt(n) / (4.0 * d);
    double stride = width > 64.0 ? std::floor(width / 16.0) : 1.0;
    double sum;
    if (!walk(stride, sum)) {
        stride = 1.0;
        walk(stride, sum);
    }
    return std::exp(top + std::log(d * stride * sum));
}

// P(D_m < d) by the asymptotic series of Pelz and Good ("Approximating the lower tail-areas of
// the Kolmogorov-Smirnov one-sample statistic", J. R. Statist. Soc. B 38 (1976) 152-156):
// Kolmogorov's limit in its theta form plus the terms in m^-1/2, m^-1 and m^-3/2, at
// z = sqrt(m) d, as Simard and L'Ecuyer (2011) write them.
double PelzGoodCdf(double d, long long m) {
    const double n = static_cast<double>(m);
    const double rn = std::sqrt(n);
    const double z = rn * d;
    const double z2 = z * z, z4 = z2 * z2, z6 = z4 * z2;
    const double pi2 = kPi * kPi, pi4 = pi2 * pi2;
    const double w = pi2 / (2.0 * z2);
    const double c = std::sqrt(kPi / 2.0);
    // The sum over t = j + 1/2 (odd) or t = j >= 1 of f(t^2) exp(-w t^2), to the last digit.
    const auto sum = [&](bool odd, auto f) {
        double s = 0.0;
        for (int j = odd ? 0 : 1; j < 200; ++j) {
            const double t = odd ? j + 0.5 : j;
            const double e = std::exp(-w * t * t);
            s += f(t * t) * e;
            if (e == 0.0 || e * (1.0 + std::fabs(f(t * t))) < 1e-17 * std::fabs(s)) break;
        }
        return s;
    };
    double k = std::sqrt(2.0 * kPi) / z * sum(true, [](double) { return 1.0; });
    k += c / (rn * 3.0 * z4) * sum(true, [&](double t2) { return pi2 * t2 - z2; });
    k += c / (n * 36.0 * z * z6) * sum(true, [&](double t2) {
             return 6.0 * z6 + 2.0 * z4 + pi2 * (2.0 * z4 - 5.0 * z2) * t2 +
                    pi4 * (1.0 - 2.0 * z2) * t2 * t2;
         });
    k -= c / (n * 18.0 * z * z2) * sum(false, [&](double t2) { return pi2 * t2; });
    k += c / (rn * n * 3240.0 * z4 * z6) * sum(true, [&](double t2) {
             return -30.0 * z6 - 90.0 * z6 * z2 + pi2 * (135.0 * z4 - 96.0 * z6) * t2 +
                    pi4 * (212.0 * z4 - 60.0 * z2) * t2 * t2 +
                    pi2 * pi4 * t2 * t2 * t2 * (5.0 - 30.0 * z2);
         });
    k += c / (rn * n * 108.0 * z6) *
         sum(false, [&](double t2) { return 3.0 * pi2 * t2 * z2 - pi4 * t2 * t2; });
    return k;
}

}  // namespace

double KolmogorovPValue(double d, long long m) {
    if (std::isnan(d) || m < 1) return std::nan("");
    if (d <= 0.0) return 1.0;
    if (d >= 1.0) return 0.0;
    const double n = static_cast<double>(m);
    if (2.0 * n * d <= 1.0) return 1.0;
    // P(D_m >= d) <= 2 exp(-2 m d^2) (Massart 1990, each side): below half the least double.
    if (n * d * d > 375.0) return 0.0;
    if (n * d <= 1.0) {
        // P(D_m < d) = m! (2d - 1/m)^m (Ruben and Gambino 1982); every factor i (2d - 1/m) is
        // below 1, and once the product is below 1e-20 it no longer shows in 1 less it.
        const double t = 2.0 * d - 1.0 / n;
        double k = 1.0;
        for (long long i = 1; i <= m && k >= 1e-20; ++i) k *= static_cast<double>(i) * t;
        return 1.0 - k;
    }
    const bool durbin = m <= kDurbinUpTo;
    const Blend blend = durbin ? kDurbinBlend : kPelzGoodBlend;
    const double w = n * d * d;
    const double tail =
        d >= 0.5 || w > blend.from ? std::min(1.0, 2.0 * SmirnovUpperTail(d, m)) : 0.0;
    if (d >= 0.5 || w >= blend.to) return tail;
    const double below = std::clamp(1.0 - (durbin ? DurbinCdf(d, m) : PelzGoodCdf(d, m)), 0.0, 1.0);
    if (w <= blend.from) return below;
    const double share = (w - blend.from) / (blend.to - blend.from);
    return (1.0 - share) * below + share * tail;
}
