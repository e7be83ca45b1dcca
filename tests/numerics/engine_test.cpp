// The fast engine against the reference engine, on the numeric core alone: for a table of
// studies on both random sources, every p-level to the bit, every count, the last sample and
// test and the stream's end are the same on any number of workers, with the default cuts of the
// work and with cuts so small that a few samples reach every edge (chunks, rounds, stretches
// inside a sample, samples across rounds, samples tabulated in pieces), and with the kernels of
// every level.
#include "numerics/engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "numerics/engine/kernels.h"
#include "numerics/engine/worker_pool.h"
#include "numerics/gof/chisquare.h"
#include "numerics/gof/levels_below.h"
#include "numerics/models/sample.h"
#include "numerics/models/variates.h"
#include "numerics/studies/grid.h"
#include "tests/common/engine_studies.h"

namespace {

// The shared studies, and two samples of 70,000 (beyond any round of the trial-by-trial
// engine's work).
struct Case {
    bool transform;
    double p;
    int n;
    int repeats;
    double p0;  // the p-level study's hypothesis; the power study runs the grid
    int seed;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = [] {
        std::vector<Case> all;
        for (const EngineStudy& s : kEngineStudies) {
            all.push_back({s.transform, s.p, s.n, s.repeats, s.p0, s.seed});
        }
        all.push_back({false, 0.5, 70000, 2, 0.5, 13});
        all.push_back({true, 0.2, 70000, 2, 0.2, 17});
        return all;
    }();
    return cases;
}

// A p-level equal to a level is not below it, and NaN lies below none: the rule of the p-level
// page, its report and both engines. The grid's last point is 1.0000000000000002, so a p-level
// of 1 lies below it.
TEST(LevelsBelow, StrictlyBelowOnTheGrid) {
    const double pLevels[] = {0.05, 0.0999, 0.5, 1.0, std::nan("")};
    int below[GRID_POINTS - 1] = {};
    AddLevelsBelow(pLevels, {kGrid.data() + 1, GRID_POINTS - 1}, below);
    EXPECT_EQ(below[0], 0);                                          // 0.05
    EXPECT_EQ(below[1], 2);                                          // 0.10
    EXPECT_EQ(below[10], 3);                                         // 0.55
    EXPECT_EQ(below[19], 4);                                         // 1.00
    AddLevelsBelow({pLevels, 1}, {kGrid.data() + 2, 1}, below + 1);  // adds, one at a time
    EXPECT_EQ(below[1], 3);
}

// What a study gives: its arrays and its end.
struct Outcome {
    std::vector<double> pLevels;
    std::vector<int> below;
    std::vector<int> rejections;
    StudyStream end;
    std::vector<int> values, frequencies;
    int classes = 0;
    std::vector<int> observed;
    std::vector<double> probabilities;
    bool operator==(const Outcome&) const = default;
};

// Where a case's study starts on each source: the long-period one a little way into a seed's
// substreams, as a study that follows others does.
StudyStream StartOf(const Case& c, RandomSourceKind source) {
    if (source == RandomSourceKind::kPhilox) return PhiloxStream(c.seed, 1000 + c.seed);
    return RandomStream::Seeded(c.seed);
}

// The statistics a study decides: the power studies several of the family at once, a p-level
// study one other than Pearson's, whose p-levels are then its own.
std::vector<Statistic> StatisticsFor(bool power) {
    if (!power) return {StatisticOfLambda(-2.0), Statistic{}};
    return {Statistic{},
            StatisticOfLambda(0.0),
            StatisticOfLambda(-0.5),
            StatisticOfLambda(-1.0),
            StatisticOfLambda(2.0 / 3.0),
            StatisticOfLambda(0.5)};
}

Outcome RunStudy(const Case& c, RandomSourceKind source, bool power, const EngineOptions& options,
                 int firstRepeat = 0, int repeats = 0,
                 ChiSquareTails tails = ChiSquareTails::kClassic,
                 const std::vector<Statistic>* statistics = nullptr) {
    std::unique_ptr<GeomDistribution> model;
    if (c.transform) {
        model = std::make_unique<ExpGeom>(c.p);
    } else {
        model = std::make_unique<BernullyGeom>(c.p);
    }
    std::vector<ExpGeom> hypotheses;
    if (power) {
        for (double h : kGrid) hypotheses.emplace_back(h);
    } else {
        hypotheses.emplace_back(c.p0);
    }
    Outcome out;
    RepeatedTest study;
    study.model = TrueModelOf(*model);
    study.sampleSize = c.n;
    study.repeats = repeats > 0 ? repeats : c.repeats;
    if (repeats > 0) {
        study.firstRepeat = firstRepeat;
        study.allRepeats = c.repeats;
    }
    for (const ExpGeom& h : hypotheses) study.hypotheses.push_back(&h);
    study.stream = StartOf(c, source);
    study.settings.tails = tails;
    // Several levels of rejection, 0 among them (only a single group rejects there), both
    // where the p-levels are wanted too and where they are not.
    study.alphas = power ? std::vector<double>{0.05, 0.0, 0.2} : std::vector<double>{0.5, 0.05};
    study.statistics = statistics ? *statistics : StatisticsFor(power);
    out.rejections.assign(hypotheses.size() * study.statistics.size() * study.alphas.size(), -1);
    study.rejections = out.rejections.data();
    if (!power) {
        out.pLevels.assign(study.repeats, -1.0);
        out.below.assign(GRID_POINTS - 1, -1);
        study.pLevels = out.pLevels.data();
        study.levels = kGrid.data() + 1;
        study.levelCount = GRID_POINTS - 1;
        study.below = out.below.data();
    }
    const std::optional<StudyEnd> end = RunRepeatedTest(study, options);
    EXPECT_TRUE(end.has_value());
    if (!end) return out;
    out.end = end->stream;
    out.values = end->lastSample->m_values;
    out.frequencies = end->lastSample->m_frequencies;
    out.classes = end->lastTest->m_classes;
    out.observed = end->lastTest->m_observed;
    out.probabilities = end->lastTest->m_probabilities;
    return out;
}

TEST(Engine, FastGivesWhatTheReferenceGives) {
    EngineOptions reference;
    reference.engine = ExperimentEngine::kReference;
    EngineTuning small;
    small.chunkVariates = 50;
    small.roundVariates = 60;
    small.parallelVariates = 0;
    small.minStretchWords = 1;
    // Rounds shorter than the samples of 70,000 but long enough that the workers share out
    // pieces of the sample a round holds part of.
    EngineTuning pieces;
    pieces.roundVariates = 20000;
    pieces.parallelVariates = 0;
    // One pool and one storage for every study, as a document keeps them: what a study
    // leaves there must not change the next one's outcome.
    WorkerPool pool;
    EngineStorage kept;
    for (const Case& c : Cases()) {
        for (const RandomSourceKind source :
             {RandomSourceKind::kClassic, RandomSourceKind::kPhilox})
            for (bool power : {false, true}) {
                SCOPED_TRACE(testing::Message() << RandomSourceName(source) << " "
                                                << (c.transform ? "transform" : "trials") << " p "
                                                << c.p << " n " << c.n << (power ? " power" : ""));
                const Outcome expected = RunStudy(c, source, power, reference);
                const auto check = [&](const char* level, const EngineTuning& tuning, int workers) {
                    SCOPED_TRACE(testing::Message() << level << ", " << workers
                                                    << " workers, round " << tuning.roundVariates);
                    EngineOptions fast;
                    fast.workers = workers;
                    fast.tuning = tuning;
                    fast.kernels = sivrak::kernels::KernelSet::ForLevel(level);
                    fast.pool = &pool;
                    fast.storage = &kept;
                    EXPECT_TRUE(RunStudy(c, source, power, fast) == expected);
                };
                const auto levels = sivrak::kernels::KernelSet::SupportedLevels();
                for (const EngineTuning& tuning : {EngineTuning{}, small}) {
                    for (int workers : {1, 2, 3, 8}) check(levels.back().c_str(), tuning, workers);
                }
                if (c.n > pieces.roundVariates) {
                    for (int workers : {2, 3}) check(levels.back().c_str(), pieces, workers);
                }
                // The kernels of each level have tests of their own; here they meet the engine.
                for (std::size_t l = 0; l + 1 < levels.size(); ++l)
                    check(levels[l].c_str(), small, 2);
            }
    }
}

// On the long-period source a study in slices draws what the whole study draws there: the
// slices' p-levels are the whole's, their rejections add up to the whole's, and each slice
// leaves the stream where the whole does. The classic source refuses to be sliced.
TEST(Engine, SlicesOfAStudyAreTheWholeStudy) {
    const Case c{false, 0.2, 30, 11, 0.25, 4};
    EngineOptions fast;
    fast.tuning.parallelVariates = 0;
    WorkerPool pool;
    fast.pool = &pool;
    for (bool power : {false, true}) {
        const Outcome whole = RunStudy(c, RandomSourceKind::kPhilox, power, fast);
        std::vector<double> pLevels;
        std::vector<int> rejections(whole.rejections.size(), 0);
        for (const auto& [first, count] : {std::pair{0, 4}, {4, 1}, {5, 6}}) {
            const Outcome slice = RunStudy(c, RandomSourceKind::kPhilox, power, fast, first, count);
            pLevels.insert(pLevels.end(), slice.pLevels.begin(), slice.pLevels.end());
            for (std::size_t i = 0; i < rejections.size(); ++i) {
                rejections[i] += slice.rejections[i];
            }
            EXPECT_TRUE(slice.end == whole.end);
        }
        EXPECT_EQ(pLevels, whole.pLevels);
        EXPECT_EQ(rejections, whole.rejections);
    }
    const ExpGeom model(0.3);
    RepeatedTest classic;
    classic.model = TrueModelOf(model);
    classic.sampleSize = 10;
    classic.repeats = 2;
    classic.allRepeats = 4;
    classic.hypotheses = {&model};
    EXPECT_THROW(RunRepeatedTest(classic, fast), std::invalid_argument);
}

// A study of several statistics counts for each what a study of that statistic alone counts
// on the same samples, in the order hypothesis, statistic, level (the grid's far hypotheses
// leave groups empty, whose modified log-likelihood is infinite).
TEST(Engine, SeveralStatisticsCountWhatEachCountsAlone) {
    const Case c{true, 0.3, 40, 300, 0.3, 8};
    EngineOptions fast;
    fast.workers = 3;
    fast.tuning.parallelVariates = 0;
    fast.tuning.chunkVariates = 200;
    WorkerPool pool;
    fast.pool = &pool;
    const std::vector<Statistic> several = StatisticsFor(true);
    for (const RandomSourceKind source : {RandomSourceKind::kClassic, RandomSourceKind::kPhilox}) {
        const Outcome all =
            RunStudy(c, source, true, fast, 0, 0, ChiSquareTails::kClassic, &several);
        const std::size_t levels = 3, hypotheses = kGrid.size();
        for (std::size_t s = 0; s < several.size(); ++s) {
            SCOPED_TRACE(StatisticWord(several[s]));
            const std::vector<Statistic> one{several[s]};
            const Outcome alone =
                RunStudy(c, source, true, fast, 0, 0, ChiSquareTails::kClassic, &one);
            for (std::size_t h = 0; h < hypotheses; ++h) {
                for (std::size_t a = 0; a < levels; ++a) {
                    ASSERT_EQ(all.rejections[(h * several.size() + s) * levels + a],
                              alone.rejections[h * levels + a]);
                }
            }
        }
    }
}

// Stopped at its first report, a study gives nothing; the stream it was given is a copy, so
// nothing else changed either.
TEST(Engine, StoppedStudyGivesNothing) {
    const BernullyGeom model(0.3);
    const ExpGeom hypothesis(0.3);
    RepeatedTest study;
    study.model = TrueModelOf(model);
    study.sampleSize = 50;
    study.repeats = 300;
    study.hypotheses = {&hypothesis};
    study.stream = RandomStream::Seeded(3);
    study.progress = [](long long, long long) { return false; };
    WorkerPool pool;
    EngineOptions options;
    options.tuning.parallelVariates = 0;
    options.tuning.chunkVariates = 50;
    options.pool = &pool;
    for (ExperimentEngine engine : {ExperimentEngine::kReference, ExperimentEngine::kFast}) {
        for (int workers : {1, 2}) {
            options.engine = engine;
            options.workers = workers;
            EXPECT_FALSE(RunRepeatedTest(study, options).has_value());
        }
    }
}

}  // namespace

// With the exact tails both engines still give the same p-levels and rejections, on any number
// of workers; the samples are the same as with the classic tails, and each p-level moves by no
// more than the classic evaluation's measured error (below 2.9e-4, at 41 degrees of freedom),
// a rejection changing only where the p-level crossed its level.
TEST(Engine, ExactTailsFastGivesWhatTheReferenceGives) {
    EngineOptions reference;
    reference.engine = ExperimentEngine::kReference;
    bool differs = false;  // the option takes effect somewhere
    for (const Case& c : Cases()) {
        for (const RandomSourceKind source :
             {RandomSourceKind::kClassic, RandomSourceKind::kPhilox}) {
            SCOPED_TRACE(testing::Message()
                         << RandomSourceName(source) << " p " << c.p << " n " << c.n);
            // Over the grid the fast engine decides by its bounds, which hold for the exact tail.
            for (bool power : {false, true}) {
                const Outcome expected =
                    RunStudy(c, source, power, reference, 0, 0, ChiSquareTails::kExact);
                for (int workers : {1, 3}) {
                    EngineOptions fast;
                    fast.workers = workers;
                    EXPECT_TRUE(RunStudy(c, source, power, fast, 0, 0, ChiSquareTails::kExact) ==
                                expected);
                }
            }
            // Pearson's alone, whose p-levels decide its rejections.
            const std::vector<Statistic> pearson = {Statistic{}};
            const Outcome exact =
                RunStudy(c, source, false, reference, 0, 0, ChiSquareTails::kExact, &pearson);
            const Outcome classic =
                RunStudy(c, source, false, reference, 0, 0, ChiSquareTails::kClassic, &pearson);
            EXPECT_EQ(classic.values, exact.values);
            differs = differs || classic.pLevels != exact.pLevels;
            const double alphas[] = {0.5, 0.05};  // RunStudy's levels without the power
            std::vector<int> rejected(2, 0);
            for (std::size_t r = 0; r < exact.pLevels.size(); ++r) {
                EXPECT_LE(std::fabs(exact.pLevels[r] - classic.pLevels[r]), 2.9e-4);
                for (int a = 0; a < 2; ++a) rejected[a] += exact.pLevels[r] < alphas[a];
            }
            EXPECT_EQ(rejected, exact.rejections);
        }
    }
    EXPECT_TRUE(differs);
}
