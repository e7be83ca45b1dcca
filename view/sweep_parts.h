// A sweep on the long-period source split into parts (each run on a machine of its own, the
// repetitions of every combination cut into equal slices) and added together again: the table
// one machine gives for the whole sweep, to the byte.
#pragma once

#include <string>

#include "view/sweep_page.h"

// The parts' tables as SweepCsv writes them, one after another in any order (a header line
// begins each), added together: every part of one sweep exactly once (the same model, seed,
// first substream and number of parts, the same combinations in the same order), the
// repetitions and rejections of each combination summed. The whole sweep's table comes out as
// part 1 of 1. False, with a reason that names the line where one can, when the parts do not
// make one sweep.
bool CombineSweepParts(const std::string& text, SweepTable& whole, std::string& error);
