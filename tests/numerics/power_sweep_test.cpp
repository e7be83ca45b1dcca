// The power sweep: the same counts as the power curve where both apply, the same table on any
// number of workers, every level decided on the same samples, and a size that stays at its
// level where the answer is known.
#include "numerics/studies/power_sweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "numerics/engine/worker_pool.h"
#include "numerics/models/variates.h"
#include "numerics/studies/grid.h"
#include "numerics/studies/monte_carlo.h"

namespace {

// The grid as a user types it: 0, 0.05, 0.1, 0.15, ... read from their decimals.
std::vector<double> TypedGrid() {
    std::vector<double> typed;
    for (int i = 0; i < GRID_POINTS; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%.2f", i * 0.05);
        typed.push_back(std::stod(text));
    }
    return typed;
}

TEST(PowerSweep, TypedGridPointsTestTheGridsHypotheses) {
    const std::vector<double> typed = TypedGrid();
    for (int i = 0; i < GRID_POINTS; ++i) EXPECT_EQ(SnapToGrid(typed[i]), kGrid[i]) << i;
    EXPECT_NE(typed[3], kGrid[3]);  // 0.15 is not the running sum the curve tests
    for (double p0 : {0.33, 0.151, 0.0001}) EXPECT_EQ(SnapToGrid(p0), p0);
}

// Over the typed grid, a sweep of two sample sizes gives the power curve's counts of each,
// the second from where the first left the stream, and leaves the stream where they end.
TEST(PowerSweep, GivesThePowerCurvesCountsSizeAfterSize) {
    const BernullyGeom model(0.3);
    PowerSweep sweep;
    sweep.model = &model;
    sweep.hypotheses = TypedGrid();
    sweep.sampleSizes = {30, 60};
    sweep.alphas = {0.05};
    sweep.repeats = 200;
    sweep.stream = RandomStream::Seeded(4);
    const EngineOptions options;
    const std::optional<SweepOutcome> outcome = RunPowerSweep(sweep, options);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->rows.size(), 2u * GRID_POINTS);

    std::vector<ExpGeom> grid(kGrid.begin(), kGrid.end());
    StudyStream stream = sweep.stream;
    for (int s = 0; s < 2; ++s) {
        std::vector<int> power(GRID_POINTS);
        RepeatedTest curve;
        curve.model = TrueModelOf(model);
        curve.sampleSize = sweep.sampleSizes[s];
        curve.repeats = sweep.repeats;
        for (const ExpGeom& h : grid) curve.hypotheses.push_back(&h);
        curve.stream = stream;
        curve.rejections = power.data();
        curve.alphas = {0.05};
        const std::optional<StudyEnd> end = RunRepeatedTest(curve, options);
        ASSERT_TRUE(end);
        stream = end->stream;
        for (int i = 0; i < GRID_POINTS; ++i) {
            const SweepRow& row = outcome->rows[s * GRID_POINTS + i];
            EXPECT_EQ(row.sampleSize, sweep.sampleSizes[s]);
            EXPECT_EQ(row.p0, sweep.hypotheses[i]);  // as asked for, not the running sum
            EXPECT_EQ(row.repeats, 200);
            EXPECT_EQ(row.rejections, power[i]) << "n " << row.sampleSize << " p0 " << row.p0;
        }
    }
    EXPECT_EQ(outcome->stream, stream);
}

std::vector<int> Rejections(const SweepOutcome& outcome) {
    std::vector<int> counts;
    for (const SweepRow& row : outcome.rows) counts.push_back(row.rejections);
    return counts;
}

// The table does not depend on the engine or the number of workers, on either source; each
// level's counts are those of a sweep at that level alone, on the same samples.
TEST(PowerSweep, SameTableOnEveryEngineAndLevelsShareTheirSamples) {
    for (const StudyStream start :
         {StudyStream(RandomStream::Seeded(9)), StudyStream(PhiloxStream(9, 77))})
        for (bool transform : {true, false}) {
            SCOPED_TRACE(testing::Message() << RandomSourceName(KindOf(start)) << " "
                                            << (transform ? "transform" : "trials"));
            const ExpGeom exp(0.05);
            const BernullyGeom trials(0.05);
            PowerSweep sweep;
            sweep.model = transform ? static_cast<const GeomDistribution*>(&exp) : &trials;
            sweep.hypotheses = {0.05, 0.07, 0.033};
            sweep.sampleSizes = {20, 200};
            sweep.alphas = {0.01, 0.05, 0.1};
            sweep.repeats = 150;
            sweep.stream = start;

            EngineOptions reference;
            reference.engine = ExperimentEngine::kReference;
            const std::optional<SweepOutcome> expected = RunPowerSweep(sweep, reference);
            ASSERT_TRUE(expected);
            WorkerPool pool;
            EngineStorage kept;
            for (int workers : {1, 2, 3}) {
                EngineOptions fast;
                fast.workers = workers;
                fast.tuning.parallelVariates = 0;
                fast.tuning.chunkVariates = 500;
                fast.pool = &pool;
                fast.storage = &kept;
                const std::optional<SweepOutcome> got = RunPowerSweep(sweep, fast);
                ASSERT_TRUE(got);
                EXPECT_EQ(Rejections(*got), Rejections(*expected)) << workers << " workers";
                EXPECT_EQ(got->stream, expected->stream);
            }
            for (std::size_t a = 0; a < sweep.alphas.size(); ++a) {
                PowerSweep alone = sweep;
                alone.alphas = {sweep.alphas[a]};
                const std::optional<SweepOutcome> single = RunPowerSweep(alone, EngineOptions{});
                ASSERT_TRUE(single);
                for (std::size_t r = 0; r < single->rows.size(); ++r) {
                    EXPECT_EQ(single->rows[r].rejections, expected->rows[r * 3 + a].rejections);
                }
            }
        }
}

// On the long-period source a sweep cut into K parts draws in each part the slice of every
// combination's repetitions that the whole sweep draws there: the parts' rows add up to the
// whole's, every part leaves the stream where the whole does, and the slices cover the
// repetitions once.
TEST(PowerSweep, PartsAddUpToTheWholeSweep) {
    const BernullyGeom model(0.2);
    PowerSweep sweep;
    sweep.model = &model;
    sweep.hypotheses = {0.2, 0.3};
    sweep.sampleSizes = {15, 40};
    sweep.alphas = {0.01, 0.1};
    sweep.repeats = 23;
    sweep.stream = PhiloxStream(-3, 5);
    WorkerPool pool;
    EngineOptions fast;
    fast.pool = &pool;
    fast.tuning.parallelVariates = 0;
    const std::optional<SweepOutcome> whole = RunPowerSweep(sweep, fast);
    ASSERT_TRUE(whole);
    for (int parts : {1, 2, 3, 7}) {
        SCOPED_TRACE(testing::Message() << parts << " parts");
        std::vector<SweepRow> sum = whole->rows;
        for (SweepRow& row : sum) row.repeats = row.rejections = 0;
        int first = 0;
        for (int part = 1; part <= parts; ++part) {
            const RepeatSlice slice = SliceOf(sweep.repeats, part, parts);
            EXPECT_EQ(slice.first, first);
            first += slice.count;
            PowerSweep piece = sweep;
            piece.part = part;
            piece.parts = parts;
            fast.workers = part % 3 + 1;
            const std::optional<SweepOutcome> got = RunPowerSweep(piece, fast);
            ASSERT_TRUE(got);
            EXPECT_EQ(got->stream, whole->stream);
            ASSERT_EQ(got->rows.size(), sum.size());
            for (std::size_t r = 0; r < sum.size(); ++r) {
                EXPECT_EQ(got->rows[r].repeats, slice.count);
                sum[r].repeats += got->rows[r].repeats;
                sum[r].rejections += got->rows[r].rejections;
            }
        }
        EXPECT_EQ(first, sweep.repeats);
        for (std::size_t r = 0; r < sum.size(); ++r) {
            EXPECT_EQ(sum[r].repeats, whole->rows[r].repeats);
            EXPECT_EQ(sum[r].rejections, whole->rows[r].rejections) << "row " << r;
        }
    }
}

// A sweep over several true p gives, row for row, the sweeps of each p set by itself, run one
// after another from where the one before left the stream.
TEST(PowerSweep, OverTruePIsTheSweepsOfEachPInTurn) {
    for (const StudyStream start :
         {StudyStream(RandomStream::Seeded(5)), StudyStream(PhiloxStream(5, 3))}) {
        SCOPED_TRACE(RandomSourceName(KindOf(start)));
        const BernullyGeom method(0.5);
        PowerSweep sweep;
        sweep.model = &method;
        sweep.truePs = {0.35, 0.25, 0.3};
        sweep.hypotheses = {0.3, 0.4};
        sweep.sampleSizes = {30, 60};
        sweep.alphas = {0.05, 0.1};
        sweep.repeats = 120;
        sweep.stream = start;
        const std::optional<SweepOutcome> all = RunPowerSweep(sweep, EngineOptions{});
        ASSERT_TRUE(all);
        std::vector<SweepRow> each;
        StudyStream stream = start;
        for (double p : sweep.truePs) {
            const BernullyGeom model(p);
            PowerSweep one = sweep;
            one.model = &model;
            one.truePs.clear();
            one.stream = stream;
            const std::optional<SweepOutcome> part = RunPowerSweep(one, EngineOptions{});
            ASSERT_TRUE(part);
            each.insert(each.end(), part->rows.begin(), part->rows.end());
            stream = part->stream;
        }
        ASSERT_EQ(all->rows.size(), each.size());
        for (std::size_t r = 0; r < each.size(); ++r) {
            EXPECT_EQ(all->rows[r].p, each[r].p);
            EXPECT_EQ(all->rows[r].rejections, each[r].rejections) << "row " << r;
            EXPECT_EQ(all->rows[r].untestable, each[r].untestable) << "row " << r;
        }
        EXPECT_EQ(all->stream, stream);
    }
}

// The samples left with a single group: counted in every row, and the power under each rule.
// At p = 0.7 and n = 15 against p0 = 0.3 a sample whose values are all 0 or 1 has two classes,
// which expect 4.5 and 10.5 and merge into one group: 0.91^15 = 0.243 of the samples; at
// p = p0 = 0.3 and n = 200 no sample is untestable.
TEST(PowerSweep, CountsUntestableSamplesAndRulesOnThem) {
    const ExpGeom model(0.7);
    PowerSweep sweep;
    sweep.model = &model;
    sweep.truePs = {0.7, 0.3};
    sweep.hypotheses = {0.3};
    sweep.sampleSizes = {15, 200};
    sweep.alphas = {0.0, 0.05};
    sweep.repeats = 2000;
    sweep.stream = RandomStream::Seeded(5);
    const std::optional<SweepOutcome> outcome = RunPowerSweep(sweep, EngineOptions{});
    ASSERT_TRUE(outcome);
    const SweepRow& mostly = outcome->rows[0];  // p 0.7, n 15, alpha 0
    EXPECT_EQ(mostly.alpha, 0.0);
    EXPECT_NEAR(mostly.untestable / 2000.0, 0.243, 0.03);
    EXPECT_EQ(mostly.rejections, mostly.untestable);  // at level 0 only they reject
    const SweepRow& none = outcome->rows[7];          // p 0.3, n 200, alpha 0.05
    EXPECT_EQ(none.sampleSize, 200);
    EXPECT_EQ(none.untestable, 0);

    const SweepRow row{0.7, 15, 0.3, 0.05, 2000, 1900, 1800};
    struct {
        UntestableRule rule;
        int counted, of;
    } cases[] = {{UntestableRule::kReject, 1900, 2000},
                 {UntestableRule::kAccept, 100, 2000},
                 {UntestableRule::kExclude, 100, 200}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShareOf(row, c.rule).counted, c.counted) << UntestableRuleName(c.rule);
        EXPECT_EQ(ShareOf(row, c.rule).of, c.of) << UntestableRuleName(c.rule);
        EXPECT_EQ(UntestableRuleNamed(UntestableRuleName(c.rule)), c.rule);
    }
    EXPECT_EQ(ShareOf({0.7, 15, 0.3, 0.05, 10, 10, 10}, UntestableRule::kExclude).of, 0);
}

// The least expected count of a group, told to the engine: the fast engine's shared grouping
// and the reference's ChiSquareTest give the same tables at 1 and 10 as at 5, and the counts
// differ from 5's.
TEST(PowerSweep, LeastExpectedCountOnBothEngines) {
    const BernullyGeom model(0.2);
    PowerSweep sweep;
    sweep.model = &model;
    sweep.hypotheses = {0.2, 0.25};
    sweep.sampleSizes = {25, 90};
    sweep.alphas = {0.05};
    sweep.repeats = 300;
    sweep.stream = PhiloxStream(8);
    EngineOptions reference;
    reference.engine = ExperimentEngine::kReference;
    EngineOptions fast;
    fast.tuning.parallelVariates = 0;
    WorkerPool pool;
    fast.pool = &pool;
    std::vector<int> five;
    for (double least : {5.0, 1.0, 10.0}) {
        SCOPED_TRACE(least);
        sweep.settings.minExpected = least;
        const std::optional<SweepOutcome> expected = RunPowerSweep(sweep, reference);
        const std::optional<SweepOutcome> got = RunPowerSweep(sweep, fast);
        ASSERT_TRUE(expected && got);
        EXPECT_EQ(Rejections(*got), Rejections(*expected));
        if (least == 5.0) {
            five = Rejections(*got);
        } else {
            EXPECT_NE(Rejections(*got), five);
        }
    }
}

// Where the hypothesis is the model, the test rejects at its level: at every n the level lies
// within the 95% interval of the rate. (Groups of at least 5 expected keep Pearson's statistic
// near its chi-square law already at n = 20: from 10^5 repetitions the sizes are 0.052, 0.049,
// 0.050 and 0.050, so some seeds put one of the four 95% intervals just past 0.05.)
TEST(PowerSweep, KeepsItsLevelWhereTheHypothesisIsTrue) {
    const ExpGeom model(0.3);
    PowerSweep sweep;
    sweep.model = &model;
    sweep.hypotheses = {0.3};
    sweep.sampleSizes = {20, 50, 100, 200};
    sweep.alphas = {0.05};
    sweep.repeats = 10000;
    sweep.stream = RandomStream::Seeded(1);
    const std::optional<SweepOutcome> outcome = RunPowerSweep(sweep, EngineOptions{});
    ASSERT_TRUE(outcome);
    for (const SweepRow& row : outcome->rows) {
        const Interval interval = WilsonInterval(row.rejections, row.repeats);
        EXPECT_LE(interval.lower, 0.05) << "n " << row.sampleSize << ": " << row.rejections;
        EXPECT_GE(interval.upper, 0.05) << "n " << row.sampleSize << ": " << row.rejections;
    }
}

// The progress rises to the whole and stopping it stops the sweep.
TEST(PowerSweep, ProgressRisesToTheWholeAndStops) {
    const ExpGeom model(0.5);
    PowerSweep sweep;
    sweep.model = &model;
    sweep.hypotheses = {0.5, 0.6};
    sweep.sampleSizes = {10, 1000};
    sweep.alphas = {0.05};
    sweep.repeats = 300;
    sweep.stream = RandomStream::Seeded(2);
    long long last = -1, total = 0;
    bool rising = true;
    sweep.progress = [&](long long done, long long of) {
        rising = rising && done >= last;
        last = done;
        total = of;
        return true;
    };
    ASSERT_TRUE(RunPowerSweep(sweep, EngineOptions{}));
    EXPECT_TRUE(rising);
    EXPECT_EQ(last, total);
    // With the null samples of a size correction, over two true p (the second draws none).
    sweep.stream = PhiloxStream(2);
    sweep.truePs = {0.5, 0.6};
    sweep.sizeCorrect = 500;
    last = -1;
    ASSERT_TRUE(RunPowerSweep(sweep, EngineOptions{}));
    EXPECT_TRUE(rising);
    EXPECT_EQ(last, total);
    sweep.progress = [](long long, long long) { return false; };
    EXPECT_FALSE(RunPowerSweep(sweep, EngineOptions{}));
    sweep.sizeCorrect = 0;
    EXPECT_FALSE(RunPowerSweep(sweep, EngineOptions{}));
}

}  // namespace
