// One row of a sweep's part as combine reads it (sweep_parts.h): its fields, each read whole,
// and what a row alone must be to belong to a part of a sweep.
#pragma once

#include <string>
#include <string_view>

#include "document/sweep_table.h"

// A row's values: its sweep's (method, rule, least expected count, source and part, REPS) and
// its combination's, the rejections counted as the pages count them.
struct PartRow {
    SweepTable sweep;
    SweepRow row;
};

// Reads `line` into `read`; the reason it can be no row of a sweep's part, empty when it is.
std::string ReadPartRow(std::string_view line, PartRow& read);

// What a table must be to add up: the parts of a sweep on the long-period source, the one that
// runs in parts.
std::string OnlyParts();

// "part I/K" or "part I-J/K".
std::string PartName(int first, int last, int parts);

// The repetitions of parts first to last of `parts` of a sweep of `repeats`.
int RunRepeats(int repeats, int first, int last, int parts);
