// The smallest sample size at which the test of a hypothesis p0 reaches a power against a true
// p: the planner's "how large must n be?".
//
// The power of this test is not monotone in n. The grouping of the classes changes with n: a
// class k can close a group of its own once n p0 (1 - p0)^k reaches the least expected count,
// the first group closes a class earlier once n P(X <= k) does, and just past such an n the
// test may have one degree of freedom more and its power drops (for p0 = 0.3 against a true
// 0.4 from 0.759 at n = 140 to 0.731 at n = 144, across 142). A search that assumed a monotone
// power could stop on a tooth of that saw. So the search
//   1. brackets: from FirstSearchedSize, the first n at which a sample can form two groups,
//      doubling n until the power reaches the target there, at twice the first n at least;
//   2. narrows by bisection to neighbours n - 1, short of the target, and n, reaching it;
//   3. takes its top at least twice n and past the next two changes of the grouping above n
//      (going on doubling where the power falls short there);
//   4. evaluates the power just past every change of the grouping above n up to the top, and
//      every other n evaluated there; where one falls short, it narrows again between that n
//      and the top, and so on from 3.
// Its answer is the smallest n from which the power reaches the target at every n it evaluated
// up to the top, n - 1 having fallen short; every n it evaluated comes with it, the saw's teeth
// among them. The power at each n is estimated from `repeats` samples, each evaluation drawing
// on from where the one before left the stream, so the answer is the same on any number of
// workers. "Reaches" is the rule's: the estimate at or above the target, or the lower limit of
// its 95% Wilson interval (the n at which the power is shown to reach it).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "numerics/engine/engine.h"
#include "numerics/gof/chisquare.h"
#include "numerics/gof/test_settings.h"
#include "numerics/random/random_source.h"
#include "numerics/studies/power_sweep.h"

enum class ReachRule { kEstimate, kLowerLimit };
// "estimate", "lower"; and the rule of a name, none for any other word.
const char* ReachRuleName(ReachRule rule);
std::optional<ReachRule> ReachRuleNamed(const std::string& name);

// The search's rule when none is asked for: acceptances, so that samples the test cannot judge
// never carry an n to the power by rejections alone.
inline constexpr UntestableRule kSampleSizeUntestableRule = UntestableRule::kAccept;

struct SampleSizeSearch {
    const GeomDistribution* model = nullptr;  // the true p and the method
    // When set: the law the samples are drawn from, in place of `model`'s geometric law.
    std::optional<TrueModel> trueModel;
    // Strictly between 0 and 1, not the model's p; the hypothesis tested is SnapToGrid(p0), as
    // in a sweep, and the rows name p0.
    double p0 = 0.0;
    double alpha = kDefaultLevel;
    double target = 0.8;  // the power to reach, in (0, 1]
    int repeats = 0;      // samples a power, at least 1
    UntestableRule untestable = kSampleSizeUntestableRule;
    ReachRule reach = ReachRule::kEstimate;
    TestSettings settings;  // how each sample is tested
    int most = 0;           // the largest n the search may try
    StudyStream stream;
    // When above 0, on the long-period source alone: the search runs on the size-corrected
    // power (size_correction.h), from a null sample of this many samples at each n evaluated,
    // drawn from p0's geometric law by `model`'s method (the n-th null sample set from the
    // search's first substream, NullStreamOf), its untestable draws counted by `untestable`;
    // p0 must then be a model's p. Where p is estimated, on the power of the bootstrap test
    // instead: each sample bootstrapped on this many samples (sample_bootstrap.h), the
    // progress told of its study and then of its bootstraps.
    int sizeCorrect = 0;
    // When set: told now and then, on the calling thread, how far the evaluation of the
    // current n is; false stops the search.
    std::function<bool(long long done, long long total)> progress;
    // When set: told before each n is evaluated, with that n and how many were evaluated before.
    std::function<void(int n, int evaluated)> evaluating;
};

// A range of sample sizes, low to high.
struct SizeRange {
    int low = 0;
    int high = 0;
};

struct SampleSizeAnswer {
    std::optional<int> n;             // none: the target is not reached up to `most`
    int top = 0;                      // the search's end: the answer holds up to it
    std::optional<SizeRange> range;   // TargetWithinIntervals of the rows evaluated
    std::vector<SweepRow> evaluated;  // every n evaluated, by n
    StudyStream stream;               // where the evaluations left the stream
    // The same search over the asymptotic power (AsymptoticSampleSize): its answer (none: not
    // reached up to `most`) and its top.
    std::optional<int> asymptoticN;
    int asymptoticTop = 0;
    // The size-corrected figures of the rows evaluated, one a row, where the search runs on that
    // power (SampleSizeSearch::sizeCorrect); empty otherwise.
    std::vector<CorrectedRow> corrected;
};

// The n in (from, to] at which the grouping of p0's classes changes at its head, in order:
// FirstSearchedSize, where two groups first form; for each class k the first n at which it
// closes a group of its own (n p0 (1 - p0)^k >= minExpected); and below minExpected / p0 each
// first n at which the first group closes after class k (n P(X <= k) >= minExpected, the
// grouping's running sum). None below FirstSearchedSize, where every sample is one group. Just
// past them the power may drop.
std::vector<int> GroupingChanges(double p0, double minExpected, int from, int to);

// The first n the search tries: the least n at which some sample can form two groups under the
// grouping rule (ChiSquareTest::Group). The first group closes once the classes from 0 up to
// some k expect minExpected, and the rest forms a group of its own only if it too expects
// minExpected, so this is the least n with n P(X <= k) >= minExpected and n P(X > k) >=
// minExpected for some k: about minExpected / max over k of min(P(X <= k), P(X > k)), 11 for
// p0 = 0.3 (k = 1: 0.51 and 0.49) where n min(p0, 1 - p0) >= 5 would give 17. Found exactly by
// the grouping's own walk, for the samples whose last class begins where the first group ends.
int FirstSearchedSize(double p0, double minExpected);

// The answer's own uncertainty: from the least to the greatest n among the answer and the rows
// whose 95% Wilson interval of the power (under the rule) holds the target. None when there is
// no answer and no row's interval holds it.
// `corrected`: the rows' size-corrected figures, or empty.
std::optional<SizeRange> TargetWithinIntervals(const std::vector<SweepRow>& rows,
                                               const std::vector<CorrectedRow>& corrected,
                                               double target, UntestableRule untestable,
                                               std::optional<int> answer);

// The power a search runs on: the row's size-corrected one where it has it (`corrected`, nullptr
// for none), else its own.
RowShare SearchedShareOf(const SweepRow& row, const CorrectedRow* corrected,
                         UntestableRule untestable);
// Whether a row's power (SearchedShareOf) reaches `target` under the rules.
bool Reaches(const SweepRow& row, const CorrectedRow* corrected, double target,
             UntestableRule untestable, ReachRule reach);

// The p that p-hat = 1 / (1 + mean) tends to under `model` as n grows: 1 / (1 + its mean).
double MaximumLikelihoodLimit(const TrueModel& model);

// Runs the search; where settings.hypothesis estimates p, p0 is unused and there is no
// asymptotic answer (asymptoticTop 0). Nothing when `progress` stopped it; std::bad_alloc when
// memory ran out.
std::optional<SampleSizeAnswer> FindSampleSize(const SampleSizeSearch& search,
                                               const EngineOptions& options);

// The n from which the asymptotic power (asymptotic.h) of the search's test stays at the
// target: the search below with that power in place of the simulated one. Between two changes
// of the grouping the limit grouping is the same and the noncentrality grows with n, so the
// asymptotic power rises; the search evaluates it just past every change up to its top, so the
// answer is the smallest n from which it reaches the target at every n up to the top.
struct SearchEnd;
SearchEnd AsymptoticSampleSize(const SampleSizeSearch& search);

// The search itself, over any power: from `first` up to `most`, asking `reached(n)` whether n
// reaches the target (nothing: stop), and `changes(from, to)` for the n in (from, to] just past
// which the power may drop. Gives the answer (none: not reached up to `most`) and the top.
struct SearchEnd {
    std::optional<int> n;
    int top = 0;
};
std::optional<SearchEnd> SearchSampleSize(
    int first, int most, const std::function<std::optional<bool>(int n)>& reached,
    const std::function<std::vector<int>(int from, int to)>& changes,
    const std::function<std::optional<int>(int from, int to)>& shortAbove);
