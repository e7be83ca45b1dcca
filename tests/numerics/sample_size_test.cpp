// The search for the sample size that reaches a power, against an answer known from a large
// sweep, on the saw of the grouping, and the same on any number of workers.
#include "numerics/sample_size.h"

#include <gtest/gtest.h>

#include <vector>

#include "numerics/variates.h"
#include "numerics/worker_pool.h"

namespace {

// H0: p0 = 0.3 against a true p = 0.4 (transform), level 0.05, untestable samples accepted.
// From a sweep of 100,000 repetitions at every even n from 140 to 176 (seed 3): the power is
// 0.7639 at n = 140, drops to 0.7203 at 142 (where class 6 can close a group of its own:
// 142 * 0.3 * 0.7^6 >= 5), climbs back to 0.7601 at 150, and passes 0.8 between 158 (0.7936)
// and 160 (0.8028).
SampleSizeSearch Search(const ExpGeom& model, double target) {
    SampleSizeSearch search;
    search.model = &model;
    search.p0 = 0.3;
    search.alpha = 0.05;
    search.target = target;
    search.repeats = 20000;
    search.most = 100000;
    search.stream = PhiloxStream(11);
    return search;
}

TEST(SampleSize, FindsTheAnswerOfALargeSweepOnAnyNumberOfWorkers) {
    const ExpGeom model(0.4);
    WorkerPool pool;
    EngineOptions options;
    options.pool = &pool;
    std::optional<SampleSizeAnswer> first;
    for (int workers : {1, 3}) {
        options.workers = workers;
        const std::optional<SampleSizeAnswer> answer = FindSampleSize(Search(model, 0.8), options);
        ASSERT_TRUE(answer && answer->n);
        // Some 0.003 of standard error in each power: within four or five n of 159.
        EXPECT_GE(*answer->n, 154);
        EXPECT_LE(*answer->n, 166);
        EXPECT_EQ(answer->top, 272);  // 17, 34, 68, 136, 272
        ASSERT_FALSE(answer->evaluated.empty());
        for (std::size_t i = 1; i < answer->evaluated.size(); ++i) {
            EXPECT_LT(answer->evaluated[i - 1].sampleSize, answer->evaluated[i].sampleSize);
        }
        if (!first) {
            first = answer;
        } else {
            EXPECT_EQ(answer->n, first->n);
            EXPECT_EQ(answer->evaluated.size(), first->evaluated.size());
            for (std::size_t i = 0; i < answer->evaluated.size(); ++i) {
                EXPECT_EQ(answer->evaluated[i].rejections, first->evaluated[i].rejections);
            }
            EXPECT_EQ(answer->stream, first->stream);
        }
    }
}

// A power that reaches the target at n = 140, falls short of it from 142 (a change of the
// grouping) to 149 and stays above from 150: a bisection that took the power for monotone could
// stop at 140, the search answers 150, whatever the first point.
TEST(SampleSize, LooksPastTheTeethOfTheSaw) {
    for (int first : {10, 17, 100, 141}) {
        SCOPED_TRACE(first);
        std::vector<int> asked;
        const auto power = [](int n) { return n >= 142 && n < 150 ? 0.69 : n / 200.0; };
        const std::optional<SearchEnd> end = SearchSampleSize(
            first, 100000,
            [&](int n) -> std::optional<bool> {
                asked.push_back(n);
                return power(n) >= 0.7;
            },
            [](int from, int to) {
                return from < 142 && 142 <= to ? std::vector<int>{142} : std::vector<int>{};
            },
            [&](int from, int to) -> std::optional<int> {
                std::optional<int> fallsShort;
                for (int n : asked) {
                    if (n > from && n <= to && power(n) < 0.7 && (!fallsShort || n > *fallsShort)) {
                        fallsShort = n;
                    }
                }
                return fallsShort;
            });
        ASSERT_TRUE(end && end->n);
        EXPECT_EQ(*end->n, 150);
    }
}

// Beyond the largest n allowed, no answer; the lower limit asks for more than the estimate.
TEST(SampleSize, RulesAndLimits) {
    const ExpGeom model(0.4);
    SampleSizeSearch search = Search(model, 0.8);
    search.repeats = 2000;
    search.most = 100;
    const std::optional<SampleSizeAnswer> none = FindSampleSize(search, EngineOptions{});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->n);
    EXPECT_EQ(none->top, 100);

    const SweepRow row{0.4, 160, 0.3, 0.05, 1000, 812, 0};
    EXPECT_TRUE(Reaches(row, 0.8, UntestableRule::kAccept, ReachRule::kEstimate));
    EXPECT_FALSE(Reaches(row, 0.8, UntestableRule::kAccept, ReachRule::kLowerLimit));
    EXPECT_EQ(FirstSearchedSize(0.3, 5.0), 17);   // 17 * 0.3 >= 5
    EXPECT_EQ(FirstSearchedSize(0.75, 5.0), 20);  // 20 * 0.25 >= 5
    EXPECT_EQ(FirstSearchedSize(0.5, 0.5), 2);
}

}  // namespace
