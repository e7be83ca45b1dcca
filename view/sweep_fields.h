// The fields of a row of a sweep's table as combine reads them: the values between commas
// (a model's text in double quotes), the model column's text and the part column.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "document/sweep_table.h"
#include "view/page_csv.h"

namespace sivrak::sweep_fields {

// The columns of a row: all of them (kSweepColumnsCount); or those of the tables written
// before the size-corrected power's (no correction); before the hypothesis's as well (every
// row's p0 given); before the tails' too (every row of the classic tails); or before the true
// model's, the statistic's and the asymptotic power's (every row Pearson's of the geometric
// law).
inline constexpr int kColumns = kSweepColumnsCount;
inline constexpr int kColumnsBeforeCorrected = kSweepColumnsCountBeforeCorrected;
inline constexpr int kColumnsBeforeHypothesis = kSweepColumnsCountBeforeHypothesis;
inline constexpr int kColumnsBeforeTails = kSweepColumnsCountBeforeTails;
inline constexpr int kColumnsBeforeModel = kSweepColumnsCountBeforeModel;
// Where the size-corrected power's five columns begin.
inline constexpr int kCorrectedColumn = kSweepColumnsCountBeforeCorrected;

// What a table must be to add up: the parts of a sweep on the long-period source, the one
// that runs in parts.
std::string OnlyParts();

// Whether x is a sweep's p0 or level: from 0 to 1, and not -0, which its table would print "-0".
bool Probability(double x);

// "part I/K" or "part I-J/K".
std::string PartName(int first, int last, int parts);

// The repetitions of parts first to last of `parts` of a sweep of `repeats`.
int RunRepeats(int repeats, int first, int last, int parts);

// The fields between commas; a field that begins with a double quote runs to the next one and
// holds no quote itself (as SweepCsv quotes a model's text that holds a comma). A quote left
// open, or followed by anything but a comma, makes no fields.
std::vector<std::string_view> Fields(std::string_view line);

// Whether a model's text names one of the models drawn by inversion: "negbin(...)" and the like.
bool IsTabledText(std::string_view model);

// "I/K" or "I-J/K" into source's part, lastPart and parts.
bool ReadPart(std::string_view text, SweepSource& source);

// The whole field as a number of type T.
template <class T>
bool Whole(std::string_view field, T& value) {
    const char* end = field.data() + field.size();
    const auto r = std::from_chars(field.data(), end, value);
    return !field.empty() && r.ec == std::errc() && r.ptr == end;
}

}  // namespace sivrak::sweep_fields
