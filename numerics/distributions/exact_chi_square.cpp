#include "numerics/distributions/exact_chi_square.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>

#include "numerics/distributions/distributions.h"

namespace {

// Every error gives back what Boost computes for it without telling anyone: NaN for a domain
// error, the limit for an overflow or an underflow. No exceptions cross the numeric core and no
// errno is set, so the functions are safe on any worker thread.
using Quiet = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::denorm_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::indeterminate_result_error<boost::math::policies::ignore_error>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool InDomain(double df) {
    return df > 0.0 && std::isfinite(df);
}

}  // namespace

double ExactChiSquareUpperTail(double x, double df) {
    if (!InDomain(df) || std::isnan(x)) return kNaN;
    if (x <= 0.0) return 1.0;
    if (std::isinf(x)) return 0.0;
    return boost::math::gamma_q(df / 2.0, x / 2.0, Quiet());
}

double ExactChiSquareUpperQuantile(double q, double df) {
    if (!InDomain(df) || !(q >= 0.0 && q <= 1.0)) return kNaN;
    if (q == 0.0) return std::numeric_limits<double>::infinity();
    if (q == 1.0) return 0.0;
    return 2.0 * boost::math::gamma_q_inv(df / 2.0, q, Quiet());
}

const char* ChiSquareTailsName(ChiSquareTails tails) {
    return tails == ChiSquareTails::kExact ? "exact" : "classic";
}

std::optional<ChiSquareTails> ChiSquareTailsNamed(std::string_view name) {
    for (const ChiSquareTails tails : {ChiSquareTails::kClassic, ChiSquareTails::kExact}) {
        if (name == ChiSquareTailsName(tails)) return tails;
    }
    return std::nullopt;
}

double ChiSquarePLevelBy(ChiSquareTails tails, double x, int df) {
    return tails == ChiSquareTails::kExact ? ExactChiSquareUpperTail(x, df)
                                           : ChiSquarePLevel(x, df);
}

double NoncentralChiSquareUpperTail(double x, double df, double lambda) {
    if (!InDomain(df) || !(lambda >= 0.0 && std::isfinite(lambda)) || std::isnan(x)) return kNaN;
    if (x <= 0.0) return 1.0;
    if (std::isinf(x)) return 0.0;
    if (lambda == 0.0) return ExactChiSquareUpperTail(x, df);
    // Far below the law's mean the tail is 1 to the last place, and Boost's series would take
    // about lambda terms to say so: P(X <= df + lambda - 2 sqrt((df + 2 lambda) t)) <= e^-t
    // (Birge, "An alternative point of view on Lepski's method", 2001, for the noncentral
    // chi-square), and e^-40 = 4e-18 lies below half the spacing of doubles just under 1.
    if (x <= df + lambda - 2.0 * std::sqrt((df + 2.0 * lambda) * 40.0)) return 1.0;
    const boost::math::non_central_chi_squared_distribution<double, Quiet> law(df, lambda);
    return boost::math::cdf(boost::math::complement(law, x));
}
