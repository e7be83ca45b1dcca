// The tests with p estimated from the sample: both estimators on fixed tables against an
// independent numpy version, the samples they cannot test, and the fast engine against the
// reference loop under them.
#include "numerics/gof/estimated_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "numerics/engine/engine.h"
#include "numerics/engine/worker_pool.h"
#include "numerics/gof/chisquare.h"
#include "numerics/models/count_models.h"
#include "numerics/models/variates.h"

namespace {

struct PinnedCase {
    std::vector<int> freq;
    Hypothesis hypothesis;
    double pHat, estimate;
    int groups;
    double pearson, logLikelihood, pLevel;  // the p-level Pearson's, on the exact tail
};

// From `scripts/check-estimated.py pins` (numpy 1.24.2, scipy 1.10.1): the grouped estimate by
// brentq on the score in t = -ln(1 - p) to 4 eps relative, the p-level scipy's chi2.sf.
const PinnedCase kPinned[] = {
    // clang-format off
{{10, 7, 5, 4, 3, 2, 1, 1}, Hypothesis::kMaxLikelihood, 0.3402061855670103, 0.3402061855670103, 4, 0.3427002723893967, 0.34158298318678204, 0.8425265227900507},
{{10, 7, 5, 4, 3, 2, 1, 1}, Hypothesis::kGrouped, 0.3402061855670103, 0.3145406990712867, 4, 0.1009338277470325, 0.09902936443626009, 0.9507853859574629},
{{30, 22, 14, 11, 8, 5, 4, 2, 2, 1, 0, 1}, Hypothesis::kMaxLikelihood, 0.3184713375796178, 0.3184713375796178, 7, 0.684645609136851, 0.672878833066989, 0.9838007202946201},
{{30, 22, 14, 11, 8, 5, 4, 2, 2, 1, 0, 1}, Hypothesis::kGrouped, 0.3184713375796178, 0.31368579452419204, 7, 0.6416430401444924, 0.641281390857956, 0.9860173088543334},
{{40, 5, 3, 0, 0, 0, 0, 0, 0, 0, 2}, Hypothesis::kMaxLikelihood, 0.6172839506172839, 0.6172839506172839, 3, 7.370083246618111, 8.329025972587417, 0.006631786368075745},
{{40, 5, 3, 0, 0, 0, 0, 0, 0, 0, 2}, Hypothesis::kGrouped, 0.6172839506172839, 0.75, 3, 3.333333333333333, 3.577031389239308, 0.06788915486182878},
{{6, 9, 12, 9, 6, 3, 2, 1, 1, 0, 1}, Hypothesis::kMaxLikelihood, 0.26881720430107525, 0.26881720430107525, 6, 11.827023007204813, 11.936852006265761, 0.01868500744075466},
{{6, 9, 12, 9, 6, 3, 2, 1, 1, 0, 1}, Hypothesis::kGrouped, 0.26881720430107525, 0.25738502268236413, 6, 11.789053038456796, 11.820058592450879, 0.018990836977138152},
{{120, 35, 9, 2, 1}, Hypothesis::kMaxLikelihood, 0.7260869565217392, 0.7260869565217392, 3, 0.13148309271716835, 0.1301734753984769, 0.7168992466389333},
{{120, 35, 9, 2, 1}, Hypothesis::kGrouped, 0.7260869565217392, 0.7242990654205608, 3, 0.12732631686890808, 0.12673862317687723, 0.7212204733867266},
    // clang-format on
};

int SumOf(const std::vector<int>& freq) {
    int n = 0;
    for (int f : freq) n += f;
    return n;
}

// Scores a table under `hypothesis`: its groups and its two statistics.
int ScoreTable(EstimatedTest& test, const std::vector<int>& freq, Hypothesis hypothesis,
               double* out) {
    TestSettings settings;
    settings.hypothesis = hypothesis;
    const Statistic statistics[] = {Statistic{}, StatisticOfLambda(0.0)};
    return test.Score(freq.data(), static_cast<int>(freq.size()), SumOf(freq), settings, statistics,
                      2, out);
}

TEST(EstimatedTest, PinnedTablesAgreeWithNumpy) {
    EstimatedTest test;
    for (const PinnedCase& c : kPinned) {
        SCOPED_TRACE(testing::Message() << HypothesisWord(c.hypothesis) << " n " << SumOf(c.freq));
        double values[2];
        const int groups = ScoreTable(test, c.freq, c.hypothesis, values);
        EXPECT_EQ(groups, c.groups);
        EXPECT_NEAR(test.MaximumLikelihood(), c.pHat, 1e-12 * c.pHat);
        // The grouped estimate is a root found to the last bits of t on either side.
        EXPECT_NEAR(test.Estimate(), c.estimate,
                    (c.hypothesis == Hypothesis::kGrouped ? 1e-9 : 1e-12) * c.estimate);
        EXPECT_NEAR(values[0], c.pearson, 1e-12 * c.pearson);
        EXPECT_NEAR(values[1], c.logLikelihood, 1e-12 * c.logLikelihood);
        const double pLevel =
            RepeatedTestPLevel(groups, values[0], ChiSquareTails::kExact, c.hypothesis);
        EXPECT_NEAR(pLevel, c.pLevel, 1e-12 * c.pLevel);
    }
}

// The grouped estimate is the likelihood's maximum on the groups: the score in t vanishes
// there, and the likelihood is lower either side.
TEST(EstimatedTest, GroupedEstimateMaximisesTheGroupedLikelihood) {
    const int ends[] = {1, 2, 4, 7};
    const int observed[] = {25, 12, 9, 4};
    const std::optional<double> p = GroupedLikelihoodP(ends, observed, 4, 0.5);
    ASSERT_TRUE(p.has_value());
    const auto likelihood = [&](double x) {
        const double q = 1.0 - x;
        double sum = 0.0;
        int begin = 0;
        for (int j = 0; j < 3; ++j) {
            sum += observed[j] * std::log(std::pow(q, begin) - std::pow(q, ends[j]));
            begin = ends[j];
        }
        return sum + observed[3] * std::log(std::pow(q, begin));
    };
    EXPECT_GT(likelihood(*p), likelihood(*p * (1 + 1e-6)));
    EXPECT_GT(likelihood(*p), likelihood(*p * (1 - 1e-6)));
    // Every value in the last group: the likelihood grows towards p = 0, with no maximum.
    const int onlyLast[] = {0, 0, 0, 5};
    EXPECT_FALSE(GroupedLikelihoodP(ends, onlyLast, 4, 0.5).has_value());
}

// Fewer than three groups leaves no degree of freedom: such a sample cannot accept, its p-level
// is 0 and it rejects at every level, under either estimate; two groups are testable for p0
// given. All values 0 give p-hat = 1 and a single class.
TEST(EstimatedTest, FewerThanThreeGroupsAreUntestable) {
    for (Hypothesis h : {Hypothesis::kMaxLikelihood, Hypothesis::kGrouped}) {
        EXPECT_TRUE(CannotAccept(2, h));
        EXPECT_FALSE(CannotAccept(3, h));
        EXPECT_EQ(RepeatedTestPLevel(2, 0.1, ChiSquareTails::kClassic, h), 0.0);
        EXPECT_TRUE(RepeatedTestRejects(2, 0.0, 0.0, ChiSquareTails::kClassic, h));
        EXPECT_EQ(DegreesOfFreedom(5, h), 3);
        EstimatedTest test;
        double values[2];
        const std::vector<int> zeros = {40};
        EXPECT_EQ(ScoreTable(test, zeros, h, values), 1);
        EXPECT_EQ(test.MaximumLikelihood(), 1.0);
        // Ten values, most at 0: the classes under p-hat close into two groups at most.
        const std::vector<int> few = {7, 2, 1};
        EXPECT_LT(ScoreTable(test, few, h, values), 3);
    }
    EXPECT_FALSE(CannotAccept(2));
    EXPECT_TRUE(CannotAccept(1));
}

// A mean in the millions puts p-hat far below the model's least p, 1e-4: its classes and groups
// are still those of p-hat, the terms p q^i never near an underflow (q^i >= e^-1 across the
// classes up to the largest value, about the mean).
TEST(EstimatedTest, EstimateFarBelowTheModelsLeastP) {
    std::vector<int> freq(4000001, 0);
    for (int v : {100, 500000, 1000000, 1500000, 2500000, 3000000, 4000000}) ++freq[v];
    freq[0] = 3;
    EstimatedTest test;
    double values[2];
    const int groups = ScoreTable(test, freq, Hypothesis::kGrouped, values);
    EXPECT_NEAR(test.MaximumLikelihood(), 10.0 / (10.0 + 12500100.0), 1e-18);
    EXPECT_EQ(groups, 1);  // ten values expect five only across half their range
    std::vector<int> more(freq);
    for (int& f : more) f *= 4;
    EXPECT_GE(ScoreTable(test, more, Hypothesis::kGrouped, values), 3);
    EXPECT_TRUE(std::isfinite(values[0]));
    EXPECT_GT(test.Estimate(), 0.0);
    EXPECT_LT(test.Estimate(), 1e-6);
}

// What a study gives under an estimated hypothesis.
struct Outcome {
    std::vector<double> pLevels;
    std::vector<int> rejections;
    int untestable = -1;
    StudyStream end;
    std::vector<int> observed;
    std::vector<double> probabilities;
    bool operator==(const Outcome&) const = default;
};

Outcome RunStudy(const TrueModel& model, int n, int repeats, Hypothesis hypothesis,
                 RandomSourceKind source, const EngineOptions& options) {
    const ExpGeom unused(0.5);  // an estimated hypothesis's pass has no p0
    RepeatedTest study;
    study.model = model;
    study.sampleSize = n;
    study.repeats = repeats;
    study.hypotheses = {&unused};
    study.stream = source == RandomSourceKind::kPhilox ? StudyStream(PhiloxStream(5, 77))
                                                       : StudyStream(RandomStream::Seeded(5));
    study.settings.hypothesis = hypothesis;
    study.statistics = {Statistic{}, StatisticOfLambda(0.0), StatisticOfLambda(-2.0)};
    study.alphas = {0.05, 0.0, 0.5};
    Outcome out;
    out.pLevels.assign(repeats, -1.0);
    out.rejections.assign(study.statistics.size() * study.alphas.size(), -1);
    study.pLevels = out.pLevels.data();
    study.rejections = out.rejections.data();
    study.untestable = &out.untestable;
    const std::optional<StudyEnd> end = RunRepeatedTest(study, options);
    EXPECT_TRUE(end.has_value());
    if (!end) return out;
    out.end = end->stream;
    out.observed = end->lastTest->m_observed;
    out.probabilities = end->lastTest->m_probabilities;
    return out;
}

TEST(EstimatedTest, FastGivesWhatTheReferenceGives) {
    EngineOptions reference;
    reference.engine = ExperimentEngine::kReference;
    WorkerPool pool;
    EngineStorage kept;
    struct Case {
        TrueModel model;
        int n;
    };
    const Case cases[] = {
        {TrueModelOf(ExpGeom(0.3)), 50},      {TrueModelOf(BernullyGeom(0.3)), 30},
        {TrueModelOf(ExpGeom(0.05)), 500},    {TrueModelOf(ExpGeom(1.0)), 25},
        {TrueModelOf(ExpGeom(0.0001)), 40},   {NegBinModel(2.0, 0.5), 80},
        {TrueModelOf(BernullyGeom(0.7)), 12},
    };
    bool untestable = false, rejected = false;
    for (const Case& c : cases) {
        for (Hypothesis h : {Hypothesis::kMaxLikelihood, Hypothesis::kGrouped}) {
            for (RandomSourceKind source :
                 {RandomSourceKind::kClassic, RandomSourceKind::kPhilox}) {
                SCOPED_TRACE(testing::Message()
                             << ModelName(c.model) << " n " << c.n << " " << HypothesisWord(h)
                             << " " << RandomSourceName(source));
                const Outcome expected = RunStudy(c.model, c.n, 300, h, source, reference);
                untestable = untestable || expected.untestable > 0;
                rejected = rejected || expected.rejections[0] > expected.untestable;
                for (int workers : {1, 3}) {
                    EngineOptions fast;
                    fast.workers = workers;
                    fast.pool = &pool;
                    fast.storage = &kept;
                    fast.tuning.parallelVariates = 0;
                    fast.tuning.chunkVariates = 500;
                    EXPECT_TRUE(RunStudy(c.model, c.n, 300, h, source, fast) == expected);
                }
            }
        }
    }
    EXPECT_TRUE(untestable);
    EXPECT_TRUE(rejected);
}

}  // namespace
