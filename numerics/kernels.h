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

// The trials of a fixed stretch of the stream: words x 64 draws after `state`. The variates
// that start before the stretch or end after it are cut at its edges: `leading` counts the
// failures before the first success, `trailing` those after the last, and `runs` holds the
// whole variates in between. Without any success, `leading` counts every draw.
struct TrialsStretch {
    bool anySuccess = false;
    long long leading = 0;
    long long trailing = 0;
    std::vector<int> runs;  // its storage is kept from one scan to the next
};
void ScanTrials(std::uint32_t state, std::uint32_t threshold, long long words, TrialsStretch& out);

// The instruction set the kernels use: "avx512", "avx2" or "scalar", the best this processor
// has unless SetKernelLevel chose another.
const char* KernelLevel();
// The levels this processor can run, from "scalar" up.
std::vector<std::string> SupportedKernelLevels();
// For tests and benchmarks: run the kernels at a lower level. False for a level the processor
// lacks. Not to be called while kernels run.
bool SetKernelLevel(const std::string& name);

}  // namespace sivrak::kernels
