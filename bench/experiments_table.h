// The table experiments_bench ends with: each workload beside its yardstick as a ratio, read
// from the benchmarks' results by their names and arguments.
#pragma once

#include "bench/ratio_reporter.h"

// The arguments the benchmarks take, which the table reads back.
enum Method { kTrials = 0, kTransform = 1 };
enum Engine { kReference = 0, kFast = 1 };
enum Source { kClassic = 0, kPhilox = 1 };
// The kernel levels by their argument: 0 plain code, 1 AVX2, 2 AVX-512.
inline const char* const kLevels[] = {"scalar", "avx2", "avx512"};

void PrintTable(const RatioReporter& r);
