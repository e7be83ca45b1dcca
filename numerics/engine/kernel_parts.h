// What the kernel files share (kernels.h is the face of them all): the instruction sets' headers
// and the kernels of each level that kernels.cpp puts together into the sets. The transform's
// lanes are in transform_lanes.h, for the files that draw the transform only.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "numerics/engine/simd.h"
#include "numerics/models/class_table.h"
#include "numerics/random/philox.h"

namespace sivrak::kernels::detail {

// ---- The kernels of each level (see KernelSet for what each does) ----

// The classic stream (classic_kernels.cpp).
std::uint32_t DrawTransformScalar(std::uint32_t s, double logQ, int* out, int n, long long*);
// Returns the stream's state after the n variates, which the caller passes back as `s` to go on: a
// sample drawn in pieces is then the one drawn whole. Each level has to give the scalar kernel's
// values and state, since the engine's results may not depend on the set chosen.
std::uint32_t DrawTransformAvx2(std::uint32_t s, double logQ, int* out, int n,
                                long long* fallbacks);
std::uint32_t DrawTransformAvx512(std::uint32_t s, double logQ, int* out, int n,
                                  long long* fallbacks);
// `t` is the classic source's FailureThreshold(p); the long-period kernels take
// PhiloxFailureThreshold(p) instead, so the two are not to be swapped.
std::uint32_t DrawTrialsScalar(std::uint32_t s, std::uint32_t t, int* out, int n);
std::uint32_t DrawTrialsAvx2(std::uint32_t s, std::uint32_t t, int* out, int n);
std::uint32_t DrawTrialsAvx512(std::uint32_t s, std::uint32_t t, int* out, int n);
// Bounded by `words` of the stream, not by a number of variates, so how many runs end inside is
// random. `run` is a reference because a run of failures can cross the edge of a stretch. The
// result is not the stream's state, unlike that of the other classic kernels.
long long DrawRunsScalar(std::uint32_t s, std::uint32_t t, long long words, long long& run,
                         int* out);
long long DrawRunsAvx2(std::uint32_t s, std::uint32_t t, long long words, long long& run, int* out);
long long DrawRunsAvx512(std::uint32_t s, std::uint32_t t, long long words, long long& run,
                         int* out);
std::uint32_t DrawTableScalar(std::uint32_t s, const ClassTable& table, int* out, int n);
std::uint32_t DrawTableAvx2(std::uint32_t s, const ClassTable& table, int* out, int n);
std::uint32_t DrawTableAvx512(std::uint32_t s, const ClassTable& table, int* out, int n);

// Frequency tables (tabulate_kernels.cpp).
int TabulateScalar(const int* v, int n, int guess, std::vector<int>& freq,
                   std::vector<int>& tables);
// Returns the number of classes, which callers must use in place of freq.size(), as `freq` can
// stay longer from an earlier sample. `guess` is the count of the sample or piece before, or 0
// when there is none. `tables` is scratch, one per worker.
int TabulateAvx2(const int* v, int n, int guess, std::vector<int>& freq, std::vector<int>& tables);
int TabulateAvx512(const int* v, int n, int guess, std::vector<int>& freq,
                   std::vector<int>& tables);

// The long-period source (philox_kernels.cpp).
void PhiloxGroupScalar(std::uint64_t key, std::uint64_t substream, std::uint64_t group,
                       std::uint32_t* words);
// The place is given whole by the arguments and no state is returned, so groups can be computed in
// any order.
void PhiloxGroupAvx2(std::uint64_t key, std::uint64_t substream, std::uint64_t group,
                     std::uint32_t* words);
void PhiloxGroupAvx512(std::uint64_t key, std::uint64_t substream, std::uint64_t group,
                       std::uint32_t* words);
// `at` is not advanced: the caller stores the returned draw in at.draw before the next piece, with
// key and substream unchanged. DrawSample cuts 2500000 values into pieces of 1048576, 1048576 and
// 402848, each starting at the draw the one before returned.
std::uint64_t DrawPhiloxTrialsScalar(const PhiloxPlace& at, std::uint32_t t, int* out, int n);
std::uint64_t DrawPhiloxTrialsAvx2(const PhiloxPlace& at, std::uint32_t t, int* out, int n);
std::uint64_t DrawPhiloxTrialsAvx512(const PhiloxPlace& at, std::uint32_t t, int* out, int n);
// Takes the same logQ as the classic transform; the last parameter is unnamed here because the
// scalar kernel counts no fallbacks, and is kept so that the levels share one signature.
std::uint64_t DrawPhiloxTransformScalar(const PhiloxPlace& at, double logQ, int* out, int n,
                                        long long*);
std::uint64_t DrawPhiloxTransformAvx2(const PhiloxPlace& at, double logQ, int* out, int n,
                                      long long* fallbacks);
std::uint64_t DrawPhiloxTransformAvx512(const PhiloxPlace& at, double logQ, int* out, int n,
                                        long long* fallbacks);
// Reads the same ClassTable as the classic kernels, by const reference.
std::uint64_t DrawPhiloxTableScalar(const PhiloxPlace& at, const ClassTable& table, int* out,
                                    int n);
std::uint64_t DrawPhiloxTableAvx2(const PhiloxPlace& at, const ClassTable& table, int* out, int n);
std::uint64_t DrawPhiloxTableAvx512(const PhiloxPlace& at, const ClassTable& table, int* out,
                                    int n);

}  // namespace sivrak::kernels::detail
