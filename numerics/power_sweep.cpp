#include "numerics/power_sweep.h"

#include <cmath>

#include "numerics/grid.h"
#include "numerics/variates.h"

RepeatSlice SliceOf(int repeats, int part, int parts) {
    const auto at = [&](int k) {
        return static_cast<int>(static_cast<long long>(repeats) * k / parts);
    };
    return {at(part - 1), at(part) - at(part - 1)};
}

double SweepVariates(const PowerSweep& sweep) {
    double sizes = 0.0;
    for (int n : sweep.sampleSizes) sizes += n;
    return sizes * static_cast<double>(sweep.hypotheses.size()) *
           SliceOf(sweep.repeats, sweep.part, sweep.parts).count;
}

std::optional<SweepOutcome> RunPowerSweep(const PowerSweep& sweep, const EngineOptions& options) {
    std::vector<ExpGeom> hypotheses;
    hypotheses.reserve(sweep.hypotheses.size());
    for (double p0 : sweep.hypotheses) hypotheses.emplace_back(SnapToGrid(p0));
    const std::size_t levels = sweep.alphas.size();
    const std::size_t perSize = hypotheses.size() * levels;
    std::vector<int> rejections(perSize);

    // The work of a sample size is its share of the variates: the progress moves evenly
    // however the sizes differ.
    const double whole = SweepVariates(sweep);
    constexpr long long kParts = 1000000;
    double before = 0.0;

    SweepOutcome outcome;
    outcome.rows.reserve(perSize * sweep.sampleSizes.size());
    const RepeatSlice slice = SliceOf(sweep.repeats, sweep.part, sweep.parts);
    StudyStream stream = sweep.stream;
    for (int n : sweep.sampleSizes) {
        RepeatedTest study;
        study.model = sweep.model;
        study.sampleSize = n;
        study.repeats = slice.count;
        if (sweep.parts > 1) {
            study.firstRepeat = slice.first;
            study.allRepeats = sweep.repeats;
        }
        for (const ExpGeom& h : hypotheses) study.hypotheses.push_back(&h);
        study.stream = stream;
        study.rejections = rejections.data();
        study.alphas = sweep.alphas;
        const double share = static_cast<double>(n) * hypotheses.size() * slice.count;
        if (sweep.progress) {
            study.progress = [&](long long done, long long total) {
                const double fraction = (before + share * done / total) / whole;
                return sweep.progress(std::llround(fraction * kParts), kParts);
            };
        }
        std::optional<StudyEnd> end = RunRepeatedTest(study, options);
        if (!end) return std::nullopt;
        stream = end->stream;
        before += share;
        for (std::size_t h = 0; h < hypotheses.size(); ++h) {
            for (std::size_t a = 0; a < levels; ++a) {
                outcome.rows.push_back({n, sweep.hypotheses[h], sweep.alphas[a], slice.count,
                                        rejections[h * levels + a]});
            }
        }
    }
    outcome.stream = stream;
    return outcome;
}
