/*
 * Simulates a test statistic under its hypothesis and turns the sorted values into the critical
 * value that keeps a wanted level. SimulateNull runs the null draws as an ordinary repeated test
 * and splits the raw values into sorted testable ones and a count of untestable ones.
 * CriticalValueOf reads its answer off that order, so one simulation can serve several levels and
 * rules. NullStreamOf lays successive sample sets side by side on the substreams.
 */
#include "numerics/studies/size_correction.h"

#include <algorithm>
#include <cmath>
#include <limits>

PhiloxStream NullStreamOf(const PhiloxStream& start, std::uint64_t k, int samples) {
    return PhiloxStream(start.Seed(), kNullSubstreams + start.Substream() +
                                          k * static_cast<std::uint64_t>(samples));
}

// With 100 testable values, 4 untestable counted above and alpha 0.05, B is 104 and 5 draws may
// lie above, 1 of them testable: c is testable[98], and without ties the attained size is 5/104.
CriticalValue CriticalValueOf(std::span<const double> testable, int untestable, double alpha,
                              NullUntestable rule) {
    const long long m = static_cast<long long>(testable.size());
    const long long above = rule == NullUntestable::kAbove ? untestable : 0;
    const long long of = m + (rule == NullUntestable::kLeftOut ? 0 : untestable);
    if (of == 0) return {std::numeric_limits<double>::quiet_NaN(), -1.0};
    // The most testable values the level lets lie above c: #{T_b > c} <= alpha B, an integer.
    const long long allowed = static_cast<long long>(std::floor(alpha * static_cast<double>(of)));
    const long long most = allowed - above;
    if (most < 0 || m == 0) {
        return {std::numeric_limits<double>::infinity(),
                static_cast<double>(above) / static_cast<double>(of)};
    }
    // The values from index m - most - 1 up lie at or above c, those past its ties above it;
    // any smaller value has at least most + 1 above it.
    const double c = testable[static_cast<std::size_t>(std::max(0LL, m - most - 1))];
    // Values tied with c do not reject, so this can be smaller than most.
    const long long over = testable.end() - std::upper_bound(testable.begin(), testable.end(), c);
    return {c, static_cast<double>(above + over) / static_cast<double>(of)};
}

std::optional<NullSample> SimulateNull(
    const NullStudy& null, const EngineOptions& options,
    const std::function<bool(long long done, long long total)>& progress) {
    RepeatedTest study;
    study.model = null.model;
    study.sampleSize = null.sampleSize;
    study.repeats = null.samples;
    study.hypotheses = {null.hypothesis};
    study.stream = null.stream;
    study.settings = null.settings;
    study.statistics = null.statistics;
    study.progress = progress;
    const std::size_t statistics = StatisticsOf(study).size();
    std::vector<double> values(statistics * static_cast<std::size_t>(null.samples));
    study.statisticValues = values.data();
    if (!RunRepeatedTest(study, options)) return std::nullopt;
    NullSample sample;
    for (std::size_t s = 0; s < statistics; ++s) {
        std::vector<double> testable;
        testable.reserve(static_cast<std::size_t>(null.samples));
        int untestable = 0;
        for (int b = 0; b < null.samples; ++b) {
            const double t = values[s * static_cast<std::size_t>(null.samples) + b];
            // NaN marks an untestable draw and must not reach the sort, since it has no place in
            // an ordering.
            if (std::isnan(t)) {
                ++untestable;
            } else {
                testable.push_back(t);
            }
        }
        std::sort(testable.begin(), testable.end());
        sample.testable.push_back(std::move(testable));
        sample.untestable = untestable;
    }
    return sample;
}
