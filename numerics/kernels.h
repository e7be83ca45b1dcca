// Fast drawing of geometric variates from the uniform stream, with results identical to
// BernullyGeom::Generate and ExpGeom::Generate drawn one after another.
//
// Each kernel starts from a stream state (the state before its first draw) and returns the
// state after its last, touching no global state, so that workers can draw from exact offsets
// of the one stream at the same time. The vector width is chosen at run time: AVX-512, AVX2,
// or plain scalar code on any other x86-64 processor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sivrak::kernels {

// floor(ln u / logQ) for the n uniforms after `state`, into out[0..n). The logarithm comes
// from SLEEF in vector lanes (error at most 1.0 ULP); where a quotient lies so near an integer
// that the scalar std::log could round it to the other side, that lane is computed again
// with std::log, so floor gives exactly the scalar result. `fallbacks`, when given, counts
// those lanes.
std::uint32_t DrawTransform(std::uint32_t state, double logQ, int* out, int n,
                            long long* fallbacks = nullptr);

// Trial by trial: n variates, each the number of failures (states below `threshold`, see
// FailureThreshold) before the next success, into out[0..n). Returns the state of the n-th
// success.
std::uint32_t DrawTrials(std::uint32_t state, std::uint32_t threshold, int* out, int n);

// The successes of a stretch of words x 64 draws after `state`: bit i of masks[w] is set when
// draw 64 w + i + 1 is a success. before[w] receives the successes in the words before w;
// returns the successes of the whole stretch.
long long SuccessMasks(std::uint32_t state, std::uint32_t threshold, long long words,
                       std::uint64_t* masks, std::uint32_t* before);

// The frequency table of v[0..n), n >= 1, every v[i] >= 0: the count of each value
// 0 .. greatest into freq[0 .. greatest]; returns the table's size, greatest + 1. freq grows
// when it is shorter and is never shrunk; entries past the table may change.
// `guess` is the size expected (the table before, say); any guess gives the same table.
// `tables` is scratch storage that the caller keeps from one call to the next.
int Tabulate(const int* v, int n, int guess, std::vector<int>& freq, std::vector<int>& tables);

// The instruction set the kernels use: "avx512", "avx2" or "scalar", the best this processor
// has unless SetKernelLevel chose another.
const char* KernelLevel();
// The levels this processor can run, from "scalar" up.
std::vector<std::string> SupportedKernelLevels();
// For tests and benchmarks: run the kernels at a lower level. False for a level the processor
// lacks. Not to be called while kernels run.
bool SetKernelLevel(const std::string& name);

}  // namespace sivrak::kernels
