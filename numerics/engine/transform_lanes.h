// The transform's vector lanes, shared by the classic and the long-period transform kernels:
// floor(ln u / ln(1 - p)) from the vector logarithm, with the margin that keeps it exact.
#pragma once

#include <cstring>

#include "numerics/engine/simd.h"
#include "numerics/engine/vector_log.h"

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
//
// The test: x' > 0, and a = fl(x' (1 - m)) <= x' <= b = fl(x' (1 + m)) (1 +- m exact, rounding
// monotone). Where floor a = floor b = k, x' (1 - m)(1 + 2^-53) >= k and x' (1 + m)(1 - 2^-53)
// < k + 1, and with x within 2^-44.9 of x' (above) and m = 2^-42, k <= x < k + 1: floor a is
// the plain loop's floor. A lane is computed again where they differ, an integer lying in
// (a, b]: two multiplications, two floors and a comparison rather than a distance worked out.
__attribute__((target("avx2"))) inline __m128i TransformLanesAvx2(__m256d u, __m256d reciprocal,
                                                                  unsigned& near) {
    const __m256d x = _mm256_mul_pd(VectorLogAvx2(u), reciprocal);
    const __m256d low = _mm256_floor_pd(_mm256_mul_pd(x, _mm256_set1_pd(1.0 - kNearIntegerMargin)));
    const __m256d high =
        _mm256_floor_pd(_mm256_mul_pd(x, _mm256_set1_pd(1.0 + kNearIntegerMargin)));
    near = static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(low, high, _CMP_NEQ_UQ)));
    return _mm256_cvttpd_epi32(low);
}

// The same in eight lanes.
__attribute__((target("avx512f,avx2"))) inline __m256i TransformLanesAvx512(__m512d u,
                                                                            __m512d reciprocal,
                                                                            unsigned& near) {
    const __m512d x = _mm512_mul_pd(VectorLogAvx512(u), reciprocal);
    constexpr int kFloor = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m512d low =
        _mm512_roundscale_pd(_mm512_mul_pd(x, _mm512_set1_pd(1.0 - kNearIntegerMargin)), kFloor);
    const __m512d high =
        _mm512_roundscale_pd(_mm512_mul_pd(x, _mm512_set1_pd(1.0 + kNearIntegerMargin)), kFloor);
    near = _mm512_cmp_pd_mask(low, high, _CMP_NEQ_UQ);
    return _mm512_cvttpd_epi32(low);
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

}  // namespace sivrak::kernels::detail
