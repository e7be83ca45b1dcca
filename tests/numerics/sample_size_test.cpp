// The search for the sample size that reaches a power, against an answer known from a large
// sweep, on the saw of the grouping, and the same on any number of workers; where it starts and
// where the grouping changes, against the test's own grouping.
#include "numerics/studies/sample_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "numerics/engine/worker_pool.h"
#include "numerics/gof/chisquare.h"
#include "numerics/models/sample.h"
#include "numerics/models/variates.h"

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
        // The top: twice the answer at least, past the next two changes above it (203, 290).
        EXPECT_GE(answer->top, std::max(2 * *answer->n, 290));
        ASSERT_FALSE(answer->evaluated.empty());
        for (std::size_t i = 1; i < answer->evaluated.size(); ++i) {
            EXPECT_LT(answer->evaluated[i - 1].sampleSize, answer->evaluated[i].sampleSize);
        }
        // The search starts where two groups can first form, and every n from the answer up to
        // the top reaches the target, n - 1 falling short.
        const SampleSizeSearch asked = Search(model, 0.8);
        EXPECT_EQ(answer->evaluated.front().sampleSize, 11);
        for (const SweepRow& row : answer->evaluated) {
            if (row.sampleSize == *answer->n - 1 || row.sampleSize >= *answer->n) {
                EXPECT_EQ(Reaches(row, nullptr, 0.8, asked.untestable, asked.reach),
                          row.sampleSize >= *answer->n)
                    << row.sampleSize;
            }
        }
        EXPECT_TRUE(std::any_of(answer->evaluated.begin(), answer->evaluated.end(),
                                [&](const SweepRow& r) { return r.sampleSize == *answer->n - 1; }));
        ASSERT_TRUE(answer->range);
        EXPECT_LE(answer->range->low, *answer->n);
        EXPECT_GE(answer->range->high, *answer->n);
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

// The search over a made-up power against a target of 0.7, from `first` on, with `changes` for
// the changes of the grouping.
std::optional<SearchEnd> SearchMadeUp(
    int first, double (*power)(int n),
    const std::function<std::vector<int>(int from, int to)>& changes) {
    std::vector<int> asked;
    return SearchSampleSize(
        first, 100000,
        [&](int n) -> std::optional<bool> {
            asked.push_back(n);
            return power(n) >= 0.7;
        },
        changes,
        [&](int from, int to) -> std::optional<int> {
            std::optional<int> fallsShort;
            for (int n : asked) {
                if (n > from && n <= to && power(n) < 0.7 && (!fallsShort || n > *fallsShort)) {
                    fallsShort = n;
                }
            }
            return fallsShort;
        });
}

// A power that reaches the target at n = 140, falls short of it from 142 (a change of the
// grouping) to 149 and stays above from 150: a bisection that took the power for monotone could
// stop at 140, the search answers 150, whatever the first point.
TEST(SampleSize, LooksPastTheTeethOfTheSaw) {
    for (int first : {10, 17, 100, 141}) {
        SCOPED_TRACE(first);
        const std::optional<SearchEnd> end = SearchMadeUp(
            first, [](int n) { return n >= 142 && n < 150 ? 0.69 : n / 200.0; },
            [](int from, int to) {
                return from < 142 && 142 <= to ? std::vector<int>{142} : std::vector<int>{};
            });
        ASSERT_TRUE(end && end->n);
        EXPECT_EQ(*end->n, 150);
        EXPECT_GE(end->top, 300);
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
    EXPECT_TRUE(Reaches(row, nullptr, 0.8, UntestableRule::kAccept, ReachRule::kEstimate));
    EXPECT_FALSE(Reaches(row, nullptr, 0.8, UntestableRule::kAccept, ReachRule::kLowerLimit));

    // The range of n whose interval holds the target: 0.8 lies in the intervals at 150 and 170
    // (1000 samples: some 0.025 either side), not at 160's; the answer widens it.
    const std::vector<SweepRow> rows = {{0.4, 140, 0.3, 0.05, 1000, 700, 0},
                                        {0.4, 150, 0.3, 0.05, 1000, 790, 0},
                                        {0.4, 160, 0.3, 0.05, 1000, 900, 0},
                                        {0.4, 170, 0.3, 0.05, 1000, 805, 0}};
    const std::optional<SizeRange> range =
        TargetWithinIntervals(rows, {}, 0.8, UntestableRule::kAccept, 145);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->low, 145);
    EXPECT_EQ(range->high, 170);
    EXPECT_FALSE(TargetWithinIntervals({rows[0]}, {}, 0.8, UntestableRule::kAccept, std::nullopt));
}

// The search's samples are tested as it is told: with groups expecting 1 it starts below 11,
// where under 5 every sample is one group, and there some of its samples form two.
TEST(SampleSize, TestsItsSamplesAsTold) {
    const ExpGeom model(0.4);
    SampleSizeSearch search = Search(model, 0.8);
    search.repeats = 200;
    search.most = 30;
    search.settings.minExpected = 1.0;
    const std::optional<SampleSizeAnswer> answer = FindSampleSize(search, EngineOptions{});
    ASSERT_TRUE(answer && !answer->evaluated.empty());
    const SweepRow& first = answer->evaluated.front();
    EXPECT_EQ(first.sampleSize, FirstSearchedSize(0.3, 1.0));
    EXPECT_LT(first.sampleSize, FirstSearchedSize(0.3, kMinExpected));
    EXPECT_LT(first.untestable, first.repeats);
}

// The groups a sample of n forms under p0 whose largest value is k - 1 (k classes), by the
// test's own grouping.
std::vector<double> GroupsOf(double p0, double minExpected, int n, int k) {
    Sample sample(n);
    std::fill(sample.m_values.begin(), sample.m_values.end(), 0);
    sample.m_values.back() = k - 1;
    sample.Tabulate();
    const ExpGeom hypothesis(p0);
    ChiSquareTest test(&hypothesis, &sample);
    test.Group({.minExpected = minExpected});
    return {test.m_probabilities.begin(), test.m_probabilities.begin() + test.m_classes};
}

// The head of the grouping at n for a sample reaching far: how many classes the first group
// takes, and how many groups from class 0 on are one class each.
std::pair<int, int> HeadOf(double p0, double minExpected, int n, int k) {
    const std::vector<double> groups = GroupsOf(p0, minExpected, n, k);
    std::vector<double> classes(k);
    ClassProbabilities(ExpGeom(p0), k, classes.data());
    int firstTakes = 0, alone = 0;
    std::size_t c = 0;
    for (std::size_t g = 0; g < groups.size() && c < classes.size(); ++g) {
        // The grouping adds a group's classes in order, so its sum is theirs to the bit.
        double sum = classes[c++];
        int taken = 1;
        while (sum != groups[g] && c < classes.size()) {
            sum += classes[c++];
            ++taken;
        }
        if (g == 0) firstTakes = taken;
        if (taken != 1 || alone != static_cast<int>(g)) break;
        ++alone;
    }
    return {firstTakes, alone};
}

struct GroupingCase {
    double p0;
    double minExpected;
    int from;
    int to;
};

// Every n the grouping's head changes at, and none other: a class gains a group of its own, or
// the first group closes a class earlier (for p0 = 0.2 at 14: P(X <= 1) = 0.36 expects 5.04).
TEST(SampleSize, GroupingChangesAreWhereTheGroupingChanges) {
    for (const GroupingCase& c : std::vector<GroupingCase>{{0.3, 5.0, 5, 400},
                                                           {0.2, 5.0, 5, 200},
                                                           {0.05, 5.0, 10, 400},
                                                           {0.5, 1.0, 1, 100},
                                                           {0.01, 10.0, 300, 3000}}) {
        SCOPED_TRACE(c.p0);
        // Wide enough that the head lies far from the open last class.
        const int k = static_cast<int>(std::ceil(std::log(1e-6) / std::log1p(-c.p0)));
        std::vector<int> expected;
        std::pair<int, int> before = HeadOf(c.p0, c.minExpected, c.from, k);
        for (int n = c.from + 1; n <= c.to; ++n) {
            const std::pair<int, int> head = HeadOf(c.p0, c.minExpected, n, k);
            if (head != before) expected.push_back(n);
            before = head;
        }
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(GroupingChanges(c.p0, c.minExpected, c.from, c.to), expected);
    }
}

// The first n searched is the least at which some sample can form two groups: none of n - 1
// does, whatever its largest value; one of n does.
TEST(SampleSize, StartsWhereTwoGroupsCanFirstForm) {
    // `first` worked out apart from the program, by a plain Python loop over n and the cuts k
    // (n P(X <= k) >= m and n (1 - p0)^(k + 1) >= m) in exact rational arithmetic
    // (fractions.Fraction of the decimals); at p0 = 0.9 the tail of n = 50 expects exactly 5.
    struct Case {
        double p0;
        double minExpected;
        int first;
    };
    for (const Case& c : std::vector<Case>{{0.3, 5.0, 11},  // P(X <= 1) = 0.51, P(X > 1) = 0.49
                                           {0.2, 5.0, 11},  // P(X <= 2) = 0.488
                                           {0.05, 5.0, 11},
                                           {0.5, 5.0, 10},
                                           {0.9, 5.0, 50},
                                           {0.7, 1.0, 4},
                                           {0.01, 10.0, 21},
                                           {0.3, 0.5, 2},
                                           {0.002, 5.0, 11}}) {
        SCOPED_TRACE(testing::Message() << c.p0 << " " << c.minExpected);
        const int first = FirstSearchedSize(c.p0, c.minExpected);
        EXPECT_EQ(first, c.first);
        const int widest = static_cast<int>(std::ceil(10.0 / c.p0)) + 10;
        const auto twoGroups = [&](int n) {
            for (int k = 1; k <= widest; ++k) {
                if (GroupsOf(c.p0, c.minExpected, n, k).size() >= 2) return true;
            }
            return false;
        };
        EXPECT_TRUE(twoGroups(first));
        if (first > 1) {
            EXPECT_FALSE(twoGroups(first - 1));
        }
    }
}

// With the grouping's own changes, a tooth that only the n just past a change shows: the power
// reaches 0.7 from 140 on but for 142, where p0 = 0.3's class 6 gains a group of its own. A
// search given no changes, or each change one n early, answers 140.
TEST(SampleSize, FindsTheToothJustPastAChangeOfTheGrouping) {
    const std::optional<SearchEnd> end = SearchMadeUp(
        11, [](int n) { return n == 142 ? 0.6 : n / 200.0; },
        [](int from, int to) { return GroupingChanges(0.3, 5.0, from, to); });
    ASSERT_TRUE(end && end->n);
    EXPECT_EQ(*end->n, 143);
    EXPECT_GE(end->top, 2 * 143);
}

}  // namespace

// The search tests the hypothesis a sweep tests for the same typed p0 (SnapToGrid): its first
// row, drawn from where the search starts, is the sweep's at that n from the same stream, to the
// count, on both sources and with both methods. At 0.5, one step of a double above the curves'
// grid point 0.49999999999999994, a sample of 10 forms two groups under 0.5 (10 * 0.5 reaches 5)
// and none under the grid point, where the sweep finds every sample untestable: the search starts
// at 11.
TEST(SampleSize, TestsTheHypothesisASweepTestsForTheSameP0) {
    const ExpGeom exp(0.25);
    const BernullyGeom trials(0.25);
    for (const StudyStream start :
         {StudyStream(RandomStream::Seeded(11)), StudyStream(PhiloxStream(11))}) {
        for (const GeomDistribution* model : {static_cast<const GeomDistribution*>(&exp),
                                              static_cast<const GeomDistribution*>(&trials)}) {
            for (double p0 : {0.5, 0.15, 0.3}) {
                SCOPED_TRACE(testing::Message()
                             << RandomSourceName(KindOf(start)) << " "
                             << (model == &exp ? "transform" : "trials") << " " << p0);
                SampleSizeSearch search;
                search.model = model;
                search.p0 = p0;
                search.repeats = 400;
                search.most = 1000;
                search.stream = start;
                const std::optional<SampleSizeAnswer> answer = FindSampleSize(search, {});
                ASSERT_TRUE(answer && !answer->evaluated.empty());
                const SweepRow& first = answer->evaluated.front();
                if (p0 == 0.5) {
                    EXPECT_EQ(first.sampleSize, 11);
                }

                PowerSweep sweep;
                sweep.model = model;
                sweep.hypotheses = {p0};
                sweep.sampleSizes = {first.sampleSize};
                sweep.alphas = {search.alpha};
                sweep.repeats = search.repeats;
                sweep.stream = start;
                const std::optional<SweepOutcome> table = RunPowerSweep(sweep, {});
                ASSERT_TRUE(table && table->rows.size() == 1);
                const SweepRow& row = table->rows.front();
                EXPECT_EQ(row.p0, first.p0);
                EXPECT_EQ(row.rejections, first.rejections);
                EXPECT_EQ(row.untestable, first.untestable);
            }
        }
    }
}
