/*
 * Turns the parameters of five count laws into functions that give both tails at k, from which the
 * base class builds the drawing table once. Parameters are checked inside the base initializer,
 * since the table is built before the derived members are set. The Poisson and negative binomial
 * tails come from Boost.Math, the two geometric mixtures combine closed forms, and a given pmf
 * sums its own entries. Lower and upper tails are computed separately, because taking one as 1
 * minus the other would lose the digits of a small tail.
 */
#include "numerics/models/count_models.h"

#include <boost/math/distributions/complement.hpp>
#include <boost/math/distributions/negative_binomial.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <charconv>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "numerics/models/variates.h"

// The shortest form of a double takes at most 24 characters, so the buffer cannot run out and the
// error code needs no test.
std::string ModelNumber(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

using Tails = ClassTable::Tails;

void Require(bool holds, const char* what) {
    if (!holds) throw std::invalid_argument(what);
}

// The tails of a Boost.Math distribution at k, after refusing one whose table would be too long
// (its quantile at the table's end is found at once, not after millions of classes).
template <class Law>
std::function<Tails(int)> LawTails(const Law& law) {
    const double end = boost::math::quantile(boost::math::complement(law, 0x1p-54));
    // Written as a negation so that a NaN quantile is refused too.
    if (!(end < kMaxModelClasses)) {
        throw std::invalid_argument("the law needs more than " + std::to_string(kMaxModelClasses) +
                                    " classes");
    }
    // Below the class whose lower tail reaches 2^-54 every bound rounds to 0: a Poisson law of
    // mean 1e6 skips its first 990,000 classes so.
    const double start = boost::math::quantile(law, 0x1p-54);
    return [law, start](int k) {
        // The sum is taken in double, so the largest int k cannot overflow.
        if (k + 1.0 < start) return Tails{0.0, 1.0};
        return Tails{boost::math::cdf(law, k), boost::math::cdf(boost::math::complement(law, k))};
    };
}

// (1 - p)^(k + 1), the geometric law's P(X > k), and its complement, each to full precision.
Tails GeometricTails(double p, int k) {
    // At p = 1 the logarithm is minus infinity and the tails come out as 1 and 0; this needs k >=
    // 0, as k = -1 would multiply infinity by 0. For p = 0.25 and k = 1 the upper tail is 0.75^2 =
    // 0.5625 and the lower 0.4375.
    const double logQ = std::log1p(-p) * (k + 1.0);
    return {-std::expm1(logQ), std::exp(logQ)};
}

double GeometricProbability(double p, int k) {
    return k < 0 ? 0.0 : p * std::exp(std::log1p(-p) * k);
}

}  // namespace

// The comma operators run both checks before Boost sees the parameters, so a bad one raises
// invalid_argument with this text. The law is built from the arguments, because m_r and m_p are
// not yet set when the base is constructed.
NegBinModel::NegBinModel(double r, double p)
    : TabledModel((Require(std::isfinite(r) && r > 0.0, "negbin's r must be a number above 0"),
                   Require(p > 0.0 && p <= 1.0, "negbin's p must lie in (0, 1]"),
                   LawTails(boost::math::negative_binomial(r, p)))),
      m_r(r),
      m_p(p) {}

double NegBinModel::Probability(int k) const {
    return k < 0 ? 0.0 : boost::math::pdf(boost::math::negative_binomial(m_r, m_p), k);
}

std::string NegBinModel::Text() const {
    return std::string(kName) + "(" + ModelNumber(m_r) + "," + ModelNumber(m_p) + ")";
}

// A NaN fails both comparisons, so it is refused along with infinity.
PoissonModel::PoissonModel(double lambda)
    : TabledModel((Require(lambda > 0.0 && lambda <= kMaxPoissonMean,
                           "poisson's lambda must lie in (0, 1e6]"),
                   LawTails(boost::math::poisson(lambda)))),
      m_lambda(lambda) {}

double PoissonModel::Probability(int k) const {
    return k < 0 ? 0.0 : boost::math::pdf(boost::math::poisson(m_lambda), k);
}

std::string PoissonModel::Text() const {
    return std::string(kName) + "(" + ModelNumber(m_lambda) + ")";
}

// No length check is needed here as in LawTails: at the smallest p, 0.0001, the tail falls below
// 2^-54 after about 374,300 classes, well under the limit.
ZiGeomModel::ZiGeomModel(double pi, double p)
    : TabledModel((Require(IsProbability(pi), "zigeom's pi must lie in [0, 1]"),
                   Require(IsValidModelP(p), "zigeom's p must lie in [0.0001, 1]"),
                   [pi, p](int k) {
                       const Tails g = GeometricTails(p, k);
                       // The extra mass sits at 0, so it belongs to the lower tail at every k >=
                       // 0. With pi = 0.2, p = 0.25 and k = 1 the tails are 0.2 + 0.8 * 0.4375 =
                       // 0.55 and 0.8 * 0.5625 = 0.45.
                       return Tails{pi + (1.0 - pi) * g.lower, (1.0 - pi) * g.upper};
                   })),
      m_pi(pi),
      m_p(p) {}

double ZiGeomModel::Probability(int k) const {
    return (k == 0 ? m_pi : 0.0) + (1.0 - m_pi) * GeometricProbability(m_p, k);
}

std::string ZiGeomModel::Text() const {
    return std::string(kName) + "(" + ModelNumber(m_pi) + "," + ModelNumber(m_p) + ")";
}

MixGeomModel::MixGeomModel(double w, double p1, double p2)
    : TabledModel(
          (Require(IsProbability(w), "mixgeom's w must lie in [0, 1]"),
           Require(IsValidModelP(p1) && IsValidModelP(p2),
                   "mixgeom's p1 and p2 must lie in [0.0001, 1]"),
           [w, p1, p2](int k) {
               const Tails a = GeometricTails(p1, k);
               const Tails b = GeometricTails(p2, k);
               return Tails{w * a.lower + (1.0 - w) * b.lower, w * a.upper + (1.0 - w) * b.upper};
           })),
      m_w(w),
      m_p1(p1),
      m_p2(p2) {}

double MixGeomModel::Probability(int k) const {
    return m_w * GeometricProbability(m_p1, k) + (1.0 - m_w) * GeometricProbability(m_p2, k);
}

std::string MixGeomModel::Text() const {
    return std::string(kName) + "(" + ModelNumber(m_w) + "," + ModelNumber(m_p1) + "," +
           ModelNumber(m_p2) + ")";
}

namespace {

// The tails of given probabilities divided by their sum, each summed in long double from its
// own end, so that a small tail is as exact as its terms.
std::function<Tails(int)> GivenTails(const std::vector<double>& probabilities) {
    Require(!probabilities.empty() && probabilities.size() <= std::size_t{kMaxModelClasses},
            "a pmf has 1 to 2097152 probabilities");
    const std::size_t size = probabilities.size();
    auto lower = std::make_shared<std::vector<double>>(size);
    auto upper = std::make_shared<std::vector<double>>(size);
    // The 0.0L makes accumulate add in long double; a plain 0.0 would round every step to double.
    const long double total = std::accumulate(probabilities.begin(), probabilities.end(), 0.0L);
    Require(total > 0.0L, "a pmf's probabilities add up to more than 0");
    long double sum = 0.0L;
    for (std::size_t k = 0; k < size; ++k) {
        // These additions repeat those of total in the same order, so the last lower tail is
        // exactly 1.
        sum += probabilities[k];
        (*lower)[k] = static_cast<double>(sum / total);
    }
    sum = 0.0L;
    // The entry is stored before its own probability is added, because the upper tail is P(X > k)
    // and excludes k. Probabilities 0.5, 0.3, 0.2 give the upper tails 0.5, 0.2, 0.
    for (std::size_t k = size; k-- > 0;) {
        (*upper)[k] = static_cast<double>(sum / total);
        sum += probabilities[k];
    }
    // The closure holds shared pointers, so copying the std::function does not copy the tables.
    return [lower, upper](int k) {
        const auto at = static_cast<std::size_t>(k);
        return at < lower->size() ? Tails{(*lower)[at], (*upper)[at]} : Tails{1.0, 0.0};
    };
}

}  // namespace

// The base reads the probabilities before the last initializer moves them away; GivenTails keeps
// its own arrays and no reference to the vector.
PmfModel::PmfModel(std::string source, std::vector<double> probabilities)
    : TabledModel(GivenTails(probabilities)),
      m_source(std::make_shared<const std::string>(std::move(source))),
      m_probabilities(std::make_shared<const std::vector<double>>(std::move(probabilities))) {}

double PmfModel::Probability(int k) const {
    const auto at = static_cast<std::size_t>(k);
    // Returns the entry as given, not divided by the sum, so it can differ slightly from what the
    // table draws.
    return k >= 0 && at < m_probabilities->size() ? (*m_probabilities)[at] : 0.0;
}

std::string PmfModel::Text() const {
    return std::string(kName) + "(" + *m_source + ")";
}
