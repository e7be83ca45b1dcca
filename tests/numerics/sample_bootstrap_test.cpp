// The bootstrap test of each sample where p is estimated: a sample's bootstrap p-value that of
// the data bootstrap of the same sample on the substreams its place gives it; a sweep's
// bootstrap rows the same on both engines, any number of workers and any part, its own counts
// untouched, pinned on a tiny case; and a bootstrap stopped by its progress.
#include "numerics/studies/sample_bootstrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/engine/worker_pool.h"
#include "numerics/models/variates.h"
#include "numerics/studies/data_bootstrap.h"
#include "numerics/studies/power_sweep.h"

namespace {

// Samples of n = 30 from the transform's p = 0.3, tested with p estimated by `kind`, Pearson's
// statistic and G^2, each bootstrapped on 150 samples.
constexpr int kBootstrap = 150;

TEST(SampleBootstrap, EachSampleGetsTheDataBootstrapOfItsOwnEstimateAndSubstreams) {
    const ExpGeom model(0.3);
    const ExpGeom unused(0.3);
    for (Hypothesis kind : {Hypothesis::kMaxLikelihood, Hypothesis::kGrouped}) {
        SCOPED_TRACE(static_cast<int>(kind));
        RepeatedTest study;
        study.model = TrueModelOf(model);
        study.sampleSize = 30;
        study.repeats = 4;
        study.hypotheses = {&unused};
        study.stream = PhiloxStream(5, 17);
        study.settings.hypothesis = kind;
        study.statistics = {Statistic{}, StatisticOfLambda(0.0)};
        std::vector<double> values(2 * 4), estimates(4);
        study.statisticValues = values.data();
        study.estimates = estimates.data();
        ASSERT_TRUE(RunRepeatedTest(study, EngineOptions{}));
        for (int r = 0; r < study.repeats; ++r) {
            ASSERT_FALSE(std::isnan(estimates[r])) << r;
            const PhiloxStream from(5, BootstrapSubstreamOf(17 + r, kBootstrap));
            const std::optional<MonteCarloOutcome> data = SimulateBootstrapPValues(
                study.sampleSize, estimates[r], study.settings, study.statistics,
                {values[r], values[4 + r]}, kBootstrap, from, nullptr, 1);
            ASSERT_TRUE(data);
            // The sample alone, as slice r of the study: at the data bootstrap's p-values as
            // levels it rejects, just below them not.
            RepeatedTest one = study;
            one.repeats = 1;
            one.firstRepeat = r;
            one.allRepeats = 4;
            std::vector<double> pair = {values[r], values[4 + r]};
            one.statisticValues = pair.data();
            one.estimates = &estimates[r];
            for (std::size_t s = 0; s < 2; ++s) {
                const double p = data->values[s].p;
                one.alphas = {std::nextafter(p, 0.0), p};
                const std::optional<std::vector<int>> rejected =
                    BootstrapRejections(one, kBootstrap, EngineOptions{}, {});
                ASSERT_TRUE(rejected);
                EXPECT_EQ((*rejected)[s * 2], 0) << r << " " << s;
                EXPECT_EQ((*rejected)[s * 2 + 1], 1) << r << " " << s;
            }
        }
    }
}

// p = 0.3 against ml, grouped and p0 = 0.3 at n = 8 (untestable samples) and 30.
PowerSweep BootstrapSweep(const GeomDistribution& model) {
    PowerSweep sweep;
    sweep.model = &model;
    sweep.hypotheses = {0.0, 0.0, 0.3};
    sweep.kinds = {Hypothesis::kMaxLikelihood, Hypothesis::kGrouped, Hypothesis::kP0Given};
    sweep.sampleSizes = {8, 30};
    sweep.alphas = {0.05, 0.2};
    sweep.statistics = {Statistic{}, StatisticOfLambda(0.0)};
    sweep.repeats = 60;
    sweep.stream = PhiloxStream(21, 4);
    sweep.sizeCorrect = kBootstrap;
    return sweep;
}

std::vector<int> CorrectedRejections(const SweepOutcome& outcome) {
    std::vector<int> all;
    for (const CorrectedRow& c : outcome.corrected) all.push_back(c.rejections);
    return all;
}

TEST(SampleBootstrap, SweepIsTheSameOnBothEnginesEveryWorkerCountAndPart) {
    const ExpGeom model(0.3);
    const PowerSweep sweep = BootstrapSweep(model);
    EngineOptions reference;
    reference.engine = ExperimentEngine::kReference;
    const std::optional<SweepOutcome> expected = RunPowerSweep(sweep, reference);
    ASSERT_TRUE(expected);
    ASSERT_EQ(expected->corrected.size(), expected->rows.size());
    PowerSweep plain = sweep;
    plain.sizeCorrect = 0;
    const std::optional<SweepOutcome> without = RunPowerSweep(plain, reference);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->stream, expected->stream);
    for (std::size_t r = 0; r < expected->rows.size(); ++r) {
        const SweepRow& row = expected->rows[r];
        const CorrectedRow& c = expected->corrected[r];
        EXPECT_EQ(without->rows[r].rejections, row.rejections);
        ASSERT_GE(c.rejections, row.untestable) << r;
        ASSERT_LE(c.rejections, row.repeats) << r;
        // No critical value nor size where p is estimated; a p0 given keeps both.
        EXPECT_EQ(std::isnan(c.criticalValue), row.hypothesis != Hypothesis::kP0Given) << r;
        EXPECT_EQ(c.attainedSize < 0, row.hypothesis != Hypothesis::kP0Given) << r;
    }
    // Pinned: n = 30, ml then grouped, Pearson's statistic and G^2 at 0.05 and 0.2; the same
    // from the code that drew them first.
    const std::vector<int> all = CorrectedRejections(*expected);
    EXPECT_EQ(std::vector<int>(all.begin() + 12, all.begin() + 20),
              (std::vector<int>{2, 11, 2, 12, 6, 20, 8, 19}));
    WorkerPool pool;
    for (int workers : {1, 3}) {
        EngineOptions fast;
        fast.workers = workers;
        fast.pool = &pool;
        const std::optional<SweepOutcome> got = RunPowerSweep(sweep, fast);
        ASSERT_TRUE(got);
        EXPECT_EQ(CorrectedRejections(*got), all) << workers << " workers";
    }
    std::vector<int> sum(all.size(), 0);
    for (int part = 1; part <= 3; ++part) {
        PowerSweep piece = sweep;
        piece.part = part;
        piece.parts = 3;
        const std::optional<SweepOutcome> got = RunPowerSweep(piece, EngineOptions{});
        ASSERT_TRUE(got);
        for (std::size_t r = 0; r < sum.size(); ++r) sum[r] += got->corrected[r].rejections;
    }
    EXPECT_EQ(sum, all);
}

// The bootstraps are most of the work: a progress that stops past half of it stops them.
TEST(SampleBootstrap, ProgressStopsTheBootstraps) {
    const ExpGeom model(0.3);
    PowerSweep sweep = BootstrapSweep(model);
    sweep.hypotheses = {0.0};
    sweep.kinds = {Hypothesis::kMaxLikelihood};
    sweep.sampleSizes = {30};
    long long last = 0, whole = 0;
    sweep.progress = [&](long long done, long long total) {
        last = done;
        whole = total;
        return done * 2 < total;
    };
    WorkerPool pool;
    EngineOptions fast;
    fast.workers = 3;
    fast.pool = &pool;
    EXPECT_FALSE(RunPowerSweep(sweep, fast));
    ASSERT_GT(whole, 0);
    EXPECT_GE(last * 2, whole);
    EXPECT_LT(last, whole);
}

}  // namespace
