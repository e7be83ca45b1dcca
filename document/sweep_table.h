// A finished power sweep as the document, the pages and the tables hold it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numerics/gof/test_settings.h"
#include "numerics/random/random_source.h"
#include "numerics/studies/power_sweep.h"
#include "numerics/studies/sample_size.h"

// Where a sweep on the long-period source drew from: the seed, the substream the sweep began
// at, and which parts of how many its rows hold: part to lastPart of parts (1 to 1 of 1: the
// whole sweep; parts added up hold a run of them).
struct SweepSource {
    std::int64_t seed = 0;
    std::uint64_t substream = 0;
    int part = 1;
    int parts = 1;
    int lastPart = 1;
    bool operator==(const SweepSource&) const = default;
};

// A finished sweep (or the evaluations of a search for n) with the method its samples were drawn
// by; each row holds its own true p.
struct SweepTable {
    std::string method;  // "bernully" or "exponential", as sivrak-cli names the generators
    std::vector<SweepRow> rows;
    // What its power makes of the untestable samples, and how its samples were tested.
    UntestableRule rule = kSweepUntestableRule;
    TestSettings settings;
    // On the long-period source, where it drew from; none on the classic source.
    std::optional<SweepSource> source;
    // The power a search for n aimed at and the n it found; none for a sweep.
    std::optional<double> target;
    std::optional<int> answer;
    // The repetitions of the whole sweep (its REPS), of which each row's are its parts' slice;
    // 0 for a table whose rows are each whole.
    int wholeRepeats = 0;
    // The search's n range where the 95% interval of the power holds the target (with the
    // answer); none for a sweep, or where no interval holds it.
    std::optional<SizeRange> answerRange;
    // The warning of a sweep that drew more than the classic source's period
    // (StreamPeriodWarning), which its page states; empty for none.
    std::string warning;
    // Whether its page draws each curve's asymptotic power (SweepRow::asymptoticPower) as a
    // thin line beside it.
    bool asymptoticCurves = false;
    // The texts of its true models ("negbin(2,0.4)"), by SweepRow::model; none: each row's model
    // is the geometric law of its p.
    std::vector<std::string> models;
    // The statistics its rows were decided by, each row's an index into them.
    std::vector<Statistic> statistics = {Statistic{}};
    // The rows' size-corrected figures, one a row in their order, for a sweep or search run with
    // the size correction (and parts added up from such); empty otherwise, as for most tables.
    std::vector<CorrectedRow> corrected;
};

// The size-corrected figures of `row`, one of `table`'s rows; nullptr where the table has none.
const CorrectedRow* CorrectedRowOf(const SweepTable& table, const SweepRow& row);
// The text of a row's true model in `table`.
std::string SweepRowModel(const SweepTable& table, const SweepRow& row);
// Whether a model's text is the geometric law's, whose rows give p and the geometric's method.
bool IsGeometricText(const std::string& model);

// Where a table that began at `start` drew from: its seed and substream on the long-period
// source, none on the classic one.
std::optional<SweepSource> SweepSourceOf(const StudyStream& start, int part = 1, int parts = 1);
