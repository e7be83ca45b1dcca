// The size-corrected test: its critical value and attained size on a small null sample with
// ties, under each rule for the untestable draws; the sweep's corrected columns the same on
// both engines, any number of workers and any part, the sweep's own counts untouched; the
// corrected size at p = p0 that of the null sample; the n step searching on the corrected
// power.
#include "numerics/studies/size_correction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "numerics/engine/worker_pool.h"
#include "numerics/studies/grid.h"
#include "numerics/studies/monte_carlo.h"
#include "numerics/studies/power_sweep.h"
#include "numerics/studies/sample_size.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Ten testable null values with ties (1 twice, 3 three times), and some untestable draws:
// reject when T > c, c the smallest value with #{T_b > c} <= alpha B.
TEST(SizeCorrection, CriticalValueTakesTheSmallestValueWithinTheLevelAndTiesStayBelow) {
    const std::vector<double> testable = {0.5, 1, 1, 2, 3, 3, 3, 4, 6, 9};
    const NullUntestable above = NullUntestable::kAbove, below = NullUntestable::kBelow,
                         out = NullUntestable::kLeftOut;
    struct Case {
        int untestable;
        double alpha;
        NullUntestable rule;
        double value, size;
    } cases[] = {
        // B = 10: at most 1 above (alpha B = 1): 6, since 4 has two above.
        {0, 0.1, above, 6, 0.1},
        // At most 2 above: 4; at most 3: 3, with 3 above it (4, 6, 9); the ties of 3 stay below.
        {0, 0.2, above, 4, 0.2},
        {0, 0.3, above, 3, 0.3},
        // At most 5 above: 3 still (2 has 6 above): the attained size falls short of the level.
        {0, 0.5, above, 3, 0.3},
        {0, 0.65, above, 2, 0.6},
        // Level 0: the greatest value, nothing above; level 1: the smallest, all but it above.
        {0, 0.0, above, 9, 0.0},
        {0, 1.0, above, 0.5, 0.9},
        // Two untestable draws, B = 12. Above every c: at most 3 - 2 = 1 testable above.
        {2, 0.25, above, 6, 3.0 / 12},
        // More untestable draws than the level allows: no value rejects, the size is theirs.
        {2, 0.1, above, kInf, 2.0 / 12},
        // Below every c: 3 testable above at most.
        {2, 0.25, below, 3, 3.0 / 12},
        // Left out: B = 10 again.
        {2, 0.25, out, 4, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.untestable << " untestable, alpha " << c.alpha
                                        << ", rule " << static_cast<int>(c.rule));
        const CriticalValue got = CriticalValueOf(testable, c.untestable, c.alpha, c.rule);
        EXPECT_EQ(got.value, c.value);
        EXPECT_DOUBLE_EQ(got.attainedSize, c.size);
    }
    // Nothing to count: no critical value; only untestable draws above every c: none rejects.
    EXPECT_TRUE(std::isnan(CriticalValueOf({}, 0, 0.05, above).value));
    EXPECT_TRUE(std::isnan(CriticalValueOf({}, 4, 0.05, out).value));
    EXPECT_EQ(CriticalValueOf({}, 4, 0.05, below).value, kInf);
    EXPECT_EQ(CriticalValueOf({}, 4, 0.05, below).attainedSize, 0.0);
    EXPECT_EQ(CriticalValueOf({}, 4, 1.0, above).attainedSize, 1.0);
}

// A sweep of the transform's p = 0.3 against p0 = 0.3 and 0.45 at n = 12 (many untestable
// samples) and 60, by Pearson's statistic and G^2, at two levels.
PowerSweep CorrectedSweep(const GeomDistribution& model) {
    PowerSweep sweep;
    sweep.model = &model;
    sweep.hypotheses = {0.3, 0.45};
    sweep.sampleSizes = {12, 60};
    sweep.alphas = {0.01, 0.1};
    sweep.statistics = {Statistic{}, StatisticOfLambda(0.0)};
    sweep.repeats = 90;
    sweep.stream = PhiloxStream(21, 4);
    sweep.sizeCorrect = 300;
    return sweep;
}

struct Corrected {
    int rejections;
    double size, value;
    bool operator==(const Corrected& o) const {
        return rejections == o.rejections && size == o.size &&
               (value == o.value || (std::isnan(value) && std::isnan(o.value)));
    }
};
std::vector<Corrected> CorrectedFigures(const SweepOutcome& outcome) {
    std::vector<Corrected> all;
    for (const CorrectedRow& c : outcome.corrected) {
        all.push_back({c.rejections, c.attainedSize, c.criticalValue});
    }
    return all;
}

// A row's size-corrected power, which it has.
double CorrectedPower(const SweepRow& row, const CorrectedRow& corrected, UntestableRule rule) {
    const RowShare share = *CorrectedShareOf(row, &corrected, rule);
    return static_cast<double>(share.counted) / share.of;
}

TEST(SizeCorrection, SweepIsTheSameOnBothEnginesEveryWorkerCountAndPart) {
    const ExpGeom model(0.3);
    for (UntestableRule rule :
         {UntestableRule::kReject, UntestableRule::kAccept, UntestableRule::kExclude}) {
        SCOPED_TRACE(UntestableRuleName(rule));
        PowerSweep sweep = CorrectedSweep(model);
        sweep.rule = rule;
        // One statistic takes the fast engine's shortest way.
        if (rule == UntestableRule::kAccept) sweep.statistics = {};
        EngineOptions reference;
        reference.engine = ExperimentEngine::kReference;
        const std::optional<SweepOutcome> expected = RunPowerSweep(sweep, reference);
        ASSERT_TRUE(expected);
        ASSERT_EQ(expected->corrected.size(), expected->rows.size());
        for (std::size_t r = 0; r < expected->rows.size(); ++r) {
            ASSERT_GE(expected->corrected[r].rejections, expected->rows[r].untestable);
            ASSERT_FALSE(std::isnan(expected->corrected[r].criticalValue));
        }
        // Its own samples and stream are those of the sweep without the correction.
        PowerSweep plain = sweep;
        plain.sizeCorrect = 0;
        const std::optional<SweepOutcome> without = RunPowerSweep(plain, reference);
        ASSERT_TRUE(without);
        EXPECT_EQ(without->stream, expected->stream);
        EXPECT_TRUE(without->corrected.empty());
        for (std::size_t r = 0; r < without->rows.size(); ++r) {
            EXPECT_EQ(without->rows[r].rejections, expected->rows[r].rejections);
        }
        WorkerPool pool;
        for (int workers : {1, 3}) {
            EngineOptions fast;
            fast.workers = workers;
            fast.tuning.parallelVariates = 0;
            fast.tuning.chunkVariates = 400;
            fast.pool = &pool;
            const std::optional<SweepOutcome> got = RunPowerSweep(sweep, fast);
            ASSERT_TRUE(got);
            EXPECT_EQ(CorrectedFigures(*got), CorrectedFigures(*expected)) << workers << " workers";
        }
        // Each of three parts draws the whole null sample: the same critical values and sizes,
        // and rejections that add up to the whole sweep's.
        std::vector<int> sum(expected->rows.size(), 0);
        for (int part = 1; part <= 3; ++part) {
            PowerSweep piece = sweep;
            piece.part = part;
            piece.parts = 3;
            const std::optional<SweepOutcome> got = RunPowerSweep(piece, EngineOptions{});
            ASSERT_TRUE(got);
            for (std::size_t r = 0; r < sum.size(); ++r) {
                sum[r] += got->corrected[r].rejections;
                EXPECT_EQ(got->corrected[r].criticalValue, expected->corrected[r].criticalValue);
                EXPECT_EQ(got->corrected[r].attainedSize, expected->corrected[r].attainedSize);
            }
        }
        for (std::size_t r = 0; r < sum.size(); ++r) {
            EXPECT_EQ(sum[r], expected->corrected[r].rejections) << "row " << r;
        }
    }
}

// Where p = p0 the corrected test rejects at the attained size of its critical value, for
// Neyman's statistic too, whose asymptotic level is far off (its size at 0.05 is about 0.12 at
// n = 20 and 0.15 at 80, an empty group making it infinite): the rate lies within four standard
// errors of the size (the sweep's and the null sample's noise).
TEST(SizeCorrection, CorrectedPowerAtTheHypothesisIsTheAttainedSize) {
    const ExpGeom model(0.3);
    PowerSweep sweep;
    sweep.model = &model;
    sweep.hypotheses = {0.3};
    sweep.sampleSizes = {20, 80};
    sweep.alphas = {0.05};
    sweep.statistics = {Statistic{}, StatisticOfLambda(-2.0)};
    sweep.repeats = 20000;
    sweep.stream = PhiloxStream(5);
    sweep.sizeCorrect = 20000;
    const std::optional<SweepOutcome> outcome = RunPowerSweep(sweep, EngineOptions{});
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->corrected.size(), outcome->rows.size());
    for (std::size_t r = 0; r < outcome->rows.size(); ++r) {
        const SweepRow& row = outcome->rows[r];
        SCOPED_TRACE(testing::Message()
                     << "n " << row.sampleSize << ", statistic " << row.statistic);
        const double a = outcome->corrected[r].attainedSize;
        EXPECT_LE(a, 0.05);
        EXPECT_GT(a, 0.035);
        const double error = std::sqrt(a * (1 - a) * (1.0 / row.repeats + 1.0 / 20000));
        EXPECT_NEAR(CorrectedPower(row, outcome->corrected[r], sweep.rule), a, 4 * error);
    }
    // Neyman's at its chi-square quantile rejects more than twice as often as the level.
    EXPECT_GT(outcome->rows[1].rejections / 20000.0, 0.1);
    EXPECT_GT(outcome->rows[3].rejections / 20000.0, 0.1);
}

// The null samples of the second pair of n and p0 (n = 12, p0 = 0.45) are the samples of that
// law on the substreams 2^63 + the sweep's first + 300 on: the critical value of its level 0.1
// is one of their statistics, and as many lie above it as its attained size says.
TEST(SizeCorrection, NullSamplesDrawFromTheirOwnSubstreams) {
    const ExpGeom model(0.3);
    PowerSweep sweep = CorrectedSweep(model);
    sweep.statistics = {};
    const std::optional<SweepOutcome> outcome = RunPowerSweep(sweep, EngineOptions{});
    ASSERT_TRUE(outcome);
    const SweepRow& row = outcome->rows[3];  // n 12, p0 0.45, alpha 0.1
    const CorrectedRow& corrected = outcome->corrected.at(3);
    ASSERT_EQ(row.p0, 0.45);
    ASSERT_EQ(row.alpha, 0.1);

    const ExpGeom law(SnapToGrid(0.45));  // as the sweep tests it, on the power curve's grid
    RepeatedTest null;
    null.model = GeometricModel(law);
    null.sampleSize = 12;
    null.repeats = 300;
    null.hypotheses = {&law};
    null.stream = PhiloxStream(21, (std::uint64_t{1} << 63) + 4 + 300);
    std::vector<double> values(300);
    null.statisticValues = values.data();
    EngineOptions reference;
    reference.engine = ExperimentEngine::kReference;
    ASSERT_TRUE(RunRepeatedTest(null, reference));
    int above = 0, at = 0;
    for (double t : values) {
        above += std::isnan(t) || t > corrected.criticalValue;  // untestable: rejections
        at += t == corrected.criticalValue;
    }
    EXPECT_GT(at, 0);
    EXPECT_EQ(above, std::lround(corrected.attainedSize * 300));
}

// The n step on the corrected power: every n evaluated has it, and the answer is where it
// reaches the target, n - 1 falling short where evaluated.
TEST(SizeCorrection, SampleSizeSearchRunsOnTheCorrectedPower) {
    const ExpGeom model(0.4);
    SampleSizeSearch search;
    search.model = &model;
    search.p0 = 0.3;
    search.target = 0.6;
    search.repeats = 2000;
    search.most = 100000;
    search.stream = PhiloxStream(11);
    search.sizeCorrect = 2000;
    const std::optional<SampleSizeAnswer> answer = FindSampleSize(search, EngineOptions{});
    ASSERT_TRUE(answer && answer->n);
    ASSERT_EQ(answer->corrected.size(), answer->evaluated.size());
    for (std::size_t r = 0; r < answer->evaluated.size(); ++r) {
        const SweepRow& row = answer->evaluated[r];
        const CorrectedRow& corrected = answer->corrected[r];
        ASSERT_GE(corrected.rejections, 0) << row.sampleSize;
        const RowShare share = SearchedShareOf(row, &corrected, search.untestable);
        EXPECT_EQ(share.counted, corrected.rejections - row.untestable);
        const double power = CorrectedPower(row, corrected, search.untestable);
        if (row.sampleSize == *answer->n) {
            EXPECT_GE(power, 0.6);
        } else if (row.sampleSize == *answer->n - 1) {
            EXPECT_LT(power, 0.6);
        }
    }
}

}  // namespace
