// What the kernel files share (kernels.h is the face of them all): the instruction sets' headers,
// the vector logarithm's margin that keeps the transform exact, and the kernels of each
// level that kernels.cpp puts together into the sets.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "numerics/philox.h"
#include "numerics/simd.h"
#include "numerics/vector_log.h"

namespace sivrak::kernels::detail {

// ---- The transform's lanes ----
//
// The plain loop computes x = fl(fl(ln u) / logQ); a lane computes x' = fl(L r) with L the
// vector logarithm (vector_log.h, within 2^-45 of ln u relatively) and r = fl(1 / logQ), a
// multiplication costing a fraction of the division. glibc's log lies within 1 ULP of the
// exact one (2^-52), so L and fl(ln u) differ by under (2^-45 + 2^-52) |ln u|. The
// reciprocal, the product and the plain loop's quotient each round once more, by at most
// 2^-53 each: |x' - x| < (2^-45 + 2^-52 + 3 2^-53) |x| < 2^-44.9 |x|. A lane is computed again
// as the plain loop computes it when its distance to the nearest integer is within more than
// seven times that, so that no integer can lie between the two and floor gives the plain
// loop's answer in every lane. About 2 x 2^-42 |x| of the lanes are computed again: one in 10^8
// at p = 0.0001, where x is about 10^4.
constexpr double kNearIntegerMargin = 0x1p-42;
static_assert(kVectorLogError + 0x1p-52 + 3 * 0x1p-53 < kNearIntegerMargin / 7);

// floor(ln u / logQ) in four lanes, given `reciprocal` = 1 / logQ in each; `near` gets a bit
// for each lane within the margin of an integer, which the caller computes again in scalar code.
__attribute__((target("avx2"))) inline __m128i TransformLanesAvx2(__m256d u, __m256d reciprocal,
                                                                  unsigned& near) {
    const __m256d x = _mm256_mul_pd(VectorLogAvx2(u), reciprocal);
    const __m256d f = _mm256_floor_pd(x);
    const __m256d distance =
        _mm256_min_pd(_mm256_sub_pd(x, f), _mm256_sub_pd(_mm256_add_pd(f, _mm256_set1_pd(1.0)), x));
    const __m256d close =
        _mm256_cmp_pd(distance, _mm256_mul_pd(x, _mm256_set1_pd(kNearIntegerMargin)), _CMP_LE_OQ);
    near = static_cast<unsigned>(_mm256_movemask_pd(close));
    return _mm256_cvttpd_epi32(f);
}

// The same in eight lanes.
__attribute__((target("avx512f,avx2"))) inline __m256i TransformLanesAvx512(__m512d u,
                                                                            __m512d reciprocal,
                                                                            unsigned& near) {
    const __m512d x = _mm512_mul_pd(VectorLogAvx512(u), reciprocal);
    const __m512d f = _mm512_roundscale_pd(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m512d distance =
        _mm512_min_pd(_mm512_sub_pd(x, f), _mm512_sub_pd(_mm512_add_pd(f, _mm512_set1_pd(1.0)), x));
    near = _mm512_cmp_pd_mask(distance, _mm512_mul_pd(x, _mm512_set1_pd(kNearIntegerMargin)),
                              _CMP_LE_OQ);
    return _mm512_cvttpd_epi32(f);
}

// The last vector of a sample may hold more lanes than the sample has left: only the first
// `lanes` reach `out`. The vector comes by reference: by value it would cross from an AVX
// function into one without AVX, whose calling convention passes it differently (clang refuses).
template <class Vector>
inline void StoreFirst(const Vector& values, int* out, int lanes) {
    std::memcpy(out, &values, sizeof(int) * static_cast<std::size_t>(lanes));
}
__attribute__((target("avx2"))) inline void StoreLanes(const __m128i& values, int* out, int lanes) {
    if (lanes == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), values);
    } else {
        StoreFirst(values, out, lanes);
    }
}
__attribute__((target("avx2"))) inline void StoreLanes(const __m256i& values, int* out, int lanes) {
    if (lanes == 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), values);
    } else {
        StoreFirst(values, out, lanes);
    }
}

// ---- The kernels of each level (see KernelSet for what each does) ----

// The classic stream (classic_kernels.cpp).
std::uint32_t DrawTransformScalar(std::uint32_t s, double logQ, int* out, int n, long long*);
std::uint32_t DrawTransformAvx2(std::uint32_t s, double logQ, int* out, int n,
                                long long* fallbacks);
std::uint32_t DrawTransformAvx512(std::uint32_t s, double logQ, int* out, int n,
                                  long long* fallbacks);
std::uint32_t DrawTrialsScalar(std::uint32_t s, std::uint32_t t, int* out, int n);
std::uint32_t DrawTrialsAvx2(std::uint32_t s, std::uint32_t t, int* out, int n);
std::uint32_t DrawTrialsAvx512(std::uint32_t s, std::uint32_t t, int* out, int n);
long long DrawRunsScalar(std::uint32_t s, std::uint32_t t, long long words, long long& run,
                         int* out);
long long DrawRunsAvx2(std::uint32_t s, std::uint32_t t, long long words, long long& run, int* out);
long long DrawRunsAvx512(std::uint32_t s, std::uint32_t t, long long words, long long& run,
                         int* out);

// Frequency tables (tabulate_kernels.cpp).
int TabulateScalar(const int* v, int n, int guess, std::vector<int>& freq,
                   std::vector<int>& tables);
int TabulateAvx2(const int* v, int n, int guess, std::vector<int>& freq, std::vector<int>& tables);
int TabulateAvx512(const int* v, int n, int guess, std::vector<int>& freq,
                   std::vector<int>& tables);

// The long-period source (philox_kernels.cpp).
void PhiloxGroupScalar(std::uint64_t key, std::uint64_t substream, std::uint64_t group,
                       std::uint32_t* words);
void PhiloxGroupAvx2(std::uint64_t key, std::uint64_t substream, std::uint64_t group,
                     std::uint32_t* words);
void PhiloxGroupAvx512(std::uint64_t key, std::uint64_t substream, std::uint64_t group,
                       std::uint32_t* words);
std::uint64_t DrawPhiloxTrialsScalar(const PhiloxPlace& at, std::uint32_t t, int* out, int n);
std::uint64_t DrawPhiloxTrialsAvx2(const PhiloxPlace& at, std::uint32_t t, int* out, int n);
std::uint64_t DrawPhiloxTrialsAvx512(const PhiloxPlace& at, std::uint32_t t, int* out, int n);
std::uint64_t DrawPhiloxTransformScalar(const PhiloxPlace& at, double logQ, int* out, int n,
                                        long long*);
std::uint64_t DrawPhiloxTransformAvx2(const PhiloxPlace& at, double logQ, int* out, int n,
                                      long long* fallbacks);
std::uint64_t DrawPhiloxTransformAvx512(const PhiloxPlace& at, double logQ, int* out, int n,
                                        long long* fallbacks);

}  // namespace sivrak::kernels::detail
