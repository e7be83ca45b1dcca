// The power-divergence family on grouped tables, against scipy.stats.power_divergence, and its
// words on the command line and in the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "numerics/gof/chisquare.h"
#include "numerics/gof/rejection.h"
#include "numerics/gof/test_settings.h"
#include "numerics/models/sample.h"

namespace {

// The statistics of the table's columns: the six scipy names and three other lambdas.
const std::vector<std::string> kWords = {
    "pearson", "log-likelihood", "freeman-tukey", "mod-log-likelihood",
    "neyman",  "cressie-read",   "0.5",           "-1.5",
    "3.3",     "-0.25"};

struct TableCase {
    std::vector<int> observed;
    std::vector<double> expected;
    std::vector<double> statistics;  // in the order of kWords
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// Computed once with scipy 1.10.1:
//   scipy.stats.power_divergence(np.array(o, float), np.array(e, float), lambda_=w).statistic
// for each word w (a number as a float). The last table has an empty group: there scipy gives
// inf for the modified log-likelihood and nan where its O (O/E)^lambda meets 0 * inf; for
// lambda > -1 the entries are the limit, the term of the empty group 0, from numpy's
// 2/(l(l+1)) sum(o (o/e)^l - o) over the others; for lambda <= -1, inf.
const TableCase kTables[] = {
    {{10, 9, 7, 6},
     {12.5, 8.25, 6.0, 5.25},
     {0.8419913419913418, 0.8638199886050282, 0.876714913001889, 0.8910132820417644,
      0.9241071428571421, 0.8487005629436173, 0.8522647617267503, 0.9067851123722126,
      0.8098852456075327, 0.8700961463360648}},
    {{20, 15, 12, 9, 8},
     {18.5, 16.25, 12.75, 9.0, 7.5},
     {0.29522644816762467, 0.29480584318908765, 0.2946989845187513, 0.2946610042661154,
      0.29479166666666146, 0.29505556314521164, 0.2949816333664903, 0.29469188934272217,
      0.29724643413014973, 0.2947438016712951}},
    {{300, 260, 200, 150, 114},
     {304.5, 256.25, 204.75, 150.5, 108.0},
     {0.5665703349314748, 0.561491744226327, 0.5590184636495117, 0.556588351534046,
      0.5518551788124029, 0.5648576898478357, 0.5640088213214449, 0.5542007915372444,
      0.5789444390290641, 0.5602496689040848}},
    // Nearly fitting: the terms cancel to a sixteenth of their size.
    {{8, 8, 8, 8},
     {8.25, 7.75, 8.0, 8.0},
     {0.015640273704789834, 0.015632634365225773, 0.01562977081782435, 0.015627544125441206,
      0.015624999999998224, 0.01563744379960319, 0.015636135171966714, 0.015625953946063365,
      0.01566754146105205, 0.015631122960835908}},
    {{12, 0, 4},
     {8.0, 4.0, 4.0},
     {6.0, 9.731162594595945, 17.6163282309383, kInf, kInf, 6.704007057456082, 7.191835884530846,
      kInf, 4.755257348273805, 12.338943537939869}},
};

TEST(PowerDivergence, AgreesWithScipyOnGroupedTables) {
    for (const TableCase& t : kTables) {
        int n = 0;
        for (int o : t.observed) n += o;
        Sample none(0);  // a table set by hand on a test of no classes
        ChiSquareTest test(nullptr, &none);
        test.m_sampleSize = n;
        test.m_classes = static_cast<int>(t.observed.size());
        test.m_observed = t.observed;
        for (double e : t.expected) test.m_probabilities.push_back(e / n);
        for (std::size_t w = 0; w < kWords.size(); ++w) {
            SCOPED_TRACE(kWords[w] + " on a table of n " + std::to_string(n));
            const std::optional<Statistic> statistic = StatisticNamed(kWords[w]);
            ASSERT_TRUE(statistic.has_value());
            const double got = test.StatisticBy(*statistic);
            const double want = t.statistics[w];
            if (std::isinf(want)) {
                EXPECT_EQ(got, want);
            } else {
                EXPECT_LE(std::abs(got - want), 1e-12 * want) << got << " against " << want;
            }
        }
    }
}

// Pearson's member is today's (O - E)^2 / E to the bit, not the family's form at lambda = 1.
TEST(PowerDivergence, PearsonKeepsItsOwnTerm) {
    for (const double o : {0.0, 3.0, 17.0}) {
        for (const double e : {5.0, 7.3, 120.25}) {
            const double d = o - e;
            EXPECT_EQ(StatisticTerm(Statistic{}, o, e), d * d / e);
            EXPECT_EQ(StatisticTerm(*StatisticNamed("1"), o, e), d * d / e);
        }
    }
}

// An infinite statistic lies beyond every critical value: its p-level is 0, and it rejects at
// every level above 0, however small, by the evaluation and by the bounds alike.
TEST(PowerDivergence, AnInfiniteStatisticRejectsAtEveryLevel) {
    for (const int groups : {2, 3, 4, 41, 42, 500}) {
        SCOPED_TRACE(groups);
        EXPECT_EQ(RepeatedTestPLevel(groups, kInf), 0.0);
        for (const double alpha : {1e-300, 1e-9, 0.01, 0.05, 0.5, 1.0}) {
            SCOPED_TRACE(alpha);
            EXPECT_TRUE(RepeatedTestRejects(groups, kInf, alpha));
            EXPECT_TRUE(ChiSquareRejection(groups - 1, alpha).Rejects(kInf));
            RejectionCache cache(alpha);
            for (int i = 0; i < 100; ++i) ASSERT_TRUE(cache.Rejects(groups, kInf));
        }
    }
}

// The words: the six names, any finite number (a named lambda is its name), written back so
// that it reads to the same lambda; anything else refused.
TEST(PowerDivergence, WordsReadBackToTheirStatistic) {
    EXPECT_EQ(StatisticWord(*StatisticNamed("0")), "log-likelihood");
    EXPECT_EQ(StatisticWord(*StatisticNamed("-2")), "neyman");
    EXPECT_EQ(StatisticWord(*StatisticNamed("-0.5")), "freeman-tukey");
    EXPECT_EQ(StatisticWord(*StatisticNamed("0.66666666666666663")), "cressie-read");
    EXPECT_EQ(StatisticWord(*StatisticNamed("0.5")), "0.5");
    EXPECT_EQ(StatisticWord(*StatisticNamed("1e-3")), "0.001");
    for (const double lambda : {0.1, -1.0 / 3.0, 2.5e-17, 123456.789, -7.0}) {
        const Statistic s = StatisticOfLambda(lambda);
        EXPECT_EQ(s.kind, StatisticKind::kLambda);
        EXPECT_EQ(StatisticNamed(StatisticWord(s)), s) << StatisticWord(s);
    }
    for (const std::string& w : kWords) EXPECT_EQ(StatisticWord(*StatisticNamed(w)), w);
    for (const char* bad : {"", "Pearson", "chi2", "1x", " 1", "nan", "inf", "1e999", "0x"}) {
        EXPECT_FALSE(StatisticNamed(bad).has_value()) << bad;
    }
}

}  // namespace
